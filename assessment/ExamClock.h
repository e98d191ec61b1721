#pragma once

#include <QObject>
#include <QVector>

class QTimer;

// A repeating one-second tick that can be started and stopped.
class Ticker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;

signals:
    void Tick();
};

// Wall time and one-second ticks for the exam runner. The system clock is
// the real one; tests and the benchmark use the settable clock, so a
// ten-minute limit runs out without ten minutes of waiting.
class ExamClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Seconds since 1970-01-01 UTC.
    virtual qint64 Now() const = 0;
    // A new stopped ticker owned by parent.
    virtual Ticker *NewTicker(QObject *parent) = 0;
};

class SystemExamClock : public ExamClock {
    Q_OBJECT
public:
    using ExamClock::ExamClock;
    qint64 Now() const override;
    Ticker *NewTicker(QObject *parent) override;
};

// Time stands still until Advance moves it: each second passed ticks every
// running ticker once, in the order they were made.
class SettableExamClock : public ExamClock {
    Q_OBJECT
public:
    explicit SettableExamClock(qint64 start, QObject *parent = nullptr);
    qint64 Now() const override { return now; }
    Ticker *NewTicker(QObject *parent) override;
    void Set(qint64 seconds) { now = seconds; }
    void Advance(int seconds);

private:
    qint64 now;
    QVector<Ticker *> tickers; // weak: removed when a ticker is destroyed
};
