#pragma once

#include "DownloadRow.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// The downloads table. GUI thread only, on the default connection.
namespace DownloadStore {
// Every queued file, in the order the table returns them.
QList<DownloadRow> All(bool *ok);
// The new row's id, or 0 when the statement fails (above all when the same
// course, item and variant are queued already).
qint64 Add(const DownloadRow &row);
bool Remove(qint64 id);

// Called before a course leaves the library or the store is reset: emits
// DownloadHalts::Halting.
void Halt(const QByteArray &lid, const QByteArray &cid);
} // namespace DownloadStore

// What the store tells the writer of queued files, which app/ connects
// (directly: the store goes on only once the writer has stopped), so no
// file is written for a course that is gone. GUI thread.
class DownloadHalts : public QObject {
    Q_OBJECT
public:
    static DownloadHalts &Instance();

signals:
    // A course leaves the library; empty lid and cid: the store is reset and
    // everything stops.
    void Halting(const QByteArray &lid, const QByteArray &cid);
};
