#include "DownloadWindow.h"

#include <QTimeZone>

namespace {
constexpr qint64 lateMs = 1000;
constexpr int minuteSecs = 60;
constexpr int daySecs = 24 * 3600;

// The moment the clock of `like` shows `hour`:00 on `date` (hour 24 is the
// next midnight). A time the clocks skip has no moment of its own, and an
// invalid time would measure as "now": the first minute after the skip
// stands in for it.
QDateTime Boundary(const QDateTime &like, const QDate &date, int hour) {
    const QDateTime wall(date, QTime(0, 0), Qt::UTC);
    for (int secs = hour * 3600; secs < hour * 3600 + daySecs; secs += minuteSecs) {
        const QDateTime shown = wall.addSecs(secs);
        const QDateTime at =
            like.timeSpec() == Qt::TimeZone
                ? QDateTime(shown.date(), shown.time(), like.timeZone())
                : QDateTime(shown.date(), shown.time(), like.timeSpec(), like.offsetFromUtc());
        if (at.isValid()) return at;
    }
    return {};
}
} // namespace

DownloadWindow::Plan DownloadWindow::At(const QDateTime &now, int startHour, int endHour) {
    const QDate today = now.date();
    const QDateTime start = Boundary(now, today, startHour);
    const QDateTime end = Boundary(now, today, endHour);
    const qint64 toStart = now.msecsTo(start);
    const qint64 toEnd = now.msecsTo(end);
    Plan plan;
    if (toStart < 0 && toEnd > 0) {
        plan.inside = true;
        plan.wakeMs = toEnd + lateMs;
    } else if (toStart >= 0) {
        plan.wakeMs = toStart + lateMs;
    } else {
        plan.wakeMs = now.msecsTo(Boundary(now, today.addDays(1), startHour)) + lateMs;
    }
    // Never a busy timer, whatever the clock did.
    plan.wakeMs = qMax(plan.wakeMs, lateMs);
    return plan;
}
