#pragma once

#include "DownloadRow.h"

#include <QString>

// What the worker needs to fetch one queued file: the address template on
// the content hosts and the file in the course's storage folder (the name
// playback looks for). state is not 0 when the row cannot be fetched.
struct DownloadJob {
    int state = 0;
    QString addressTemplate;
    QString path;
    int hostMask = 1; // the hosts the item allows, as its description says

    static DownloadJob For(const DownloadRow &row);
};
