/*
 * Works out from the clock whether the nightly download window is open and how many milliseconds
 * remain until the next look, at its next end or start.
 */
#include "DownloadWindow.h"

namespace {
// Wakes fall one second past a boundary, so the next look lands beyond it.
constexpr qint64 lateMs = 1000;
} // namespace

DownloadWindow::Plan DownloadWindow::At(const QDateTime &now, int startHour, int endHour) {
    const QDate today = now.date();
    const QDateTime start(today, QTime(startHour, 0, 0));
    const QDateTime end = endHour >= 24 ? QDateTime(today.addDays(1), QTime(0, 0, 0))
                                        : QDateTime(today, QTime(endHour, 0, 0));
    const qint64 toStart = now.msecsTo(start);
    const qint64 toEnd = now.msecsTo(end);
    Plan plan;
    if (toStart < 0 && toEnd > 0) {
        plan.inside = true;
        plan.wakeMs = toEnd + lateMs;
    } else if (toStart >= 0) {
        plan.wakeMs = toStart + lateMs;
    } else {
        plan.wakeMs = now.msecsTo(QDateTime(today.addDays(1), QTime(startHour, 0, 0))) + lateMs;
    }
    return plan;
}
