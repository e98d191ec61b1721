#pragma once

#include <QByteArray>
#include <QString>

// One queued file of the download list, as the downloads table keeps it.
struct DownloadRow {
    qint64 id = 0;
    QByteArray lid, cid, mid;
    int low = 0;
    qint64 size = 0; // payload bytes, without the file header
    QString name;
};
