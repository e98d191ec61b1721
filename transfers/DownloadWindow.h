#pragma once

#include <QDateTime>

// The nightly window of the download list: from the start hour (0 to 23)
// until the end hour (start + 1 to 24, 24 being the midnight that ends the
// day), each day. Boundaries are acted on a second after they pass. On a
// day whose clocks skip an hour boundary (spring forward), that boundary
// falls at the first moment the clocks show after the skip.
namespace DownloadWindow {
struct Plan {
    bool inside = false;
    qint64 wakeMs = 0; // when to look again, from now; at least a second
};
// Hours are read on the clock of `now`: its time zone, or local time.
Plan At(const QDateTime &now, int startHour, int endHour);
} // namespace DownloadWindow
