#pragma once

#include <QByteArray>
#include <QString>

// Where media files live on the content hosts "dl<n>." + the content domain.
// The fetcher asks one numbered host at a time; the download list keeps a
// template and fills in the scheme and the host number per attempt
// (ContentHosts::Number).
namespace ContentRequest {
// The course's folder on the hosts, continuing the host name after its
// number: "." + content domain + "/" + lid + "/" + segment + "/" + cid + "/"
// (ids in lowercase hexadecimal).
QString ContentPath(const QByteArray &lid, const QString &segment, const QByteArray &cid);
// A media file's name on the hosts: the item id in lowercase hexadecimal,
// "L" for the low-complexity variant, ".kavo".
QString FileName(const QByteArray &itemId, bool low);
// The download list's template, "http%1://dl%2." + content domain + "/" +
// the course folder and file name: %1 takes "" or "s", %2 the host number.
QString ListTemplate(const QByteArray &lid, const QString &segment, const QByteArray &cid,
                     const QByteArray &itemId, bool low);
} // namespace ContentRequest
