/*
 * Wall time and ticks for the exam runner. The system clock hands out tickers driven by a
 * one-second timer. The settable clock hands out manual tickers and ticks them itself in Advance,
 * keeping a list of them that each ticker leaves when it is destroyed.
 */
#include "ExamClock.h"

#include <QDateTime>
#include <QTimer>

namespace {
class TimerTicker : public Ticker {
public:
    explicit TimerTicker(QObject *parent) : Ticker(parent), timer(new QTimer(this)) {
        // One second per tick, matching the manual ticker's one tick per advanced second.
        timer->setInterval(1000);
        connect(timer, &QTimer::timeout, this, &Ticker::Tick);
    }
    void Start() override { timer->start(); }
    void Stop() override { timer->stop(); }
    bool Active() const override { return timer->isActive(); }

private:
    QTimer *timer;
};

class ManualTicker : public Ticker {
public:
    using Ticker::Ticker;
    void Start() override { active = true; }
    void Stop() override { active = false; }
    bool Active() const override { return active; }

private:
    bool active = false;
};
} // namespace

qint64 SystemExamClock::Now() const {
    return QDateTime::currentSecsSinceEpoch();
}

Ticker *SystemExamClock::NewTicker(QObject *parent) {
    return new TimerTicker(parent);
}

SettableExamClock::SettableExamClock(qint64 start, QObject *parent)
    : ExamClock(parent), now(start) {}

Ticker *SettableExamClock::NewTicker(QObject *parent) {
    auto *ticker = new ManualTicker(parent);
    tickers << ticker;
    // The list owns nothing; the parent deletes the ticker, and this removal keeps Advance from
    // reaching a freed pointer.
    connect(ticker, &QObject::destroyed, this, [this, ticker] { tickers.removeAll(ticker); });
    return ticker;
}

void SettableExamClock::Advance(int seconds) {
    for (int i = 0; i < seconds; ++i) {
        ++now;
        // A tick may make or destroy tickers; go over a copy.
        const QVector<Ticker *> running = tickers;
        // The contains check skips a ticker destroyed by an earlier tick in the same second.
        for (Ticker *ticker : running)
            if (tickers.contains(ticker) && ticker->Active()) emit ticker->Tick();
    }
}
