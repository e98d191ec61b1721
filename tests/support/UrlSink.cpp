/*
 * Registers the object as the desktop URL handler for each given scheme, collecting URLs through
 * its open slot, and unregisters those schemes on destruction.
 */
#include "UrlSink.h"

#include <QDesktopServices>

UrlSink::UrlSink(const QStringList &handled) : schemes(handled) {
    for (const QString &scheme : handled)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlSink::~UrlSink() {
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
