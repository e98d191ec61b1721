/*
 * Routes a label's link clicks through a scheme check, so that only valid http or https addresses
 * with a host reach the desktop's URL opener.
 */
#include "WebLinks.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

bool IsWebLink(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void OpenWebLinks(QLabel *label) {
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) {
        const QUrl url(link, QUrl::StrictMode);
        if (IsWebLink(url)) QDesktopServices::openUrl(url);
    });
}
