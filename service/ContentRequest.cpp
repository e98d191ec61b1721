/*
 * Builds content-host folder paths, file names and download-list templates from raw ids, which are
 * written as lowercase hexadecimal; file names come from MediaFiles::Name.
 */
#include "ContentRequest.h"

#include "BuildProfile.h"
#include "MediaFiles.h"

namespace {
QString Hex(const QByteArray &id) {
    return QString::fromLatin1(id.toHex());
}
} // namespace

QString ContentRequest::ContentPath(const QByteArray &lid, const QString &segment,
                                    const QByteArray &cid) {
    return "." + QString::fromLatin1(BuildProfile::contentDomain) + "/" + Hex(lid) + "/" + segment +
           "/" + Hex(cid) + "/";
}

QString ContentRequest::FileName(const QByteArray &itemId, bool low) {
    return MediaFiles::Name(itemId, low);
}

QString ContentRequest::ListTemplate(const QByteArray &lid, const QString &segment,
                                     const QByteArray &cid, const QByteArray &itemId, bool low) {
    return "http%1://dl%2" + ContentPath(lid, segment, cid) + FileName(itemId, low);
}
