#pragma once

#include "DownloadRow.h"

#include <QList>
#include <functional>

// What the download list does with the table of queued files, handed in by
// whoever builds the pane, so the pane reads no store itself.
struct DownloadTable {
    // Every queued file, in the order the table returns them.
    std::function<QList<DownloadRow>(bool *ok)> All;
    // The new row's id, or 0 when the table refuses it (above all when the
    // same course, item and variant are queued already).
    std::function<qint64(const DownloadRow &row)> Add;
    std::function<bool(qint64 id)> Remove;
};
