#include "UrlSink.h"

#include <QDesktopServices>

UrlSink::UrlSink(const QStringList &schemes) : schemes(schemes) {
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlSink::~UrlSink() {
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
