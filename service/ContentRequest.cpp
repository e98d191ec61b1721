#include "ContentRequest.h"

#include "BuildProfile.h"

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
    return Hex(itemId) + (low ? "L" : "") + ".kavo";
}

QString ContentRequest::FetchAddress(int host, const QString &contentPath, const QString &fileName,
                                     qint64 written, int attempt, int version) {
    return "http://dl" + QString::number(host) + contentPath + fileName +
           QString("?bytes=%1&r=%2&f=%3&v=%4")
               .arg(written)
               .arg(attempt)
               .arg(version)
               .arg(BuildProfile::release);
}

QString ContentRequest::ListTemplate(const QByteArray &lid, const QString &segment,
                                     const QByteArray &cid, const QByteArray &itemId, bool low) {
    return "http%1://dl%2" + ContentPath(lid, segment, cid) + FileName(itemId, low);
}
