#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <atomic>

// The in-memory copy of the configs table. Written on the GUI thread only;
// the decoder and player threads read it when an item opens, so numbers and
// flags are atomics and the texts they read go through Text(). Changed
// tells the GUI thread's views which key was saved.
class Settings : public QObject {
    Q_OBJECT
public:
    // Sets the defaults, then reads every configs row over them.
    Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // The process-wide record, installed by the entry point and never freed.
    static Settings &Instance();
    static void Install(Settings *settings);

    bool Save(const QString &key, const QByteArray &value);
    bool SaveNumber(const QString &key, qint64 value);
    // Takes one key as a load reads it, then stores it: a flag as 1 or 0, a
    // number or a text as written.
    bool Set(const QString &key, const QVariant &value);
    void SetLanguage(const QString &name);
    // Assigns a text field under the lock that worker threads read it with.
    void SetText(QString &field, const QString &key, const QString &value);
    QString Text(const QString &field) const;
    // The captions' language code: the one chosen, else the program's.
    QString CaptionLanguage() const;

    std::atomic<bool> vgpu{false};
    std::atomic<bool> vhwd{false};
    std::atomic<bool> vlow{false};
    std::atomic<bool> ppause{false};
    std::atomic<bool> pcont{true};
    std::atomic<bool> pratea{false};
    std::atomic<bool> csub{true};  // captions shown ("c" switches them)
    std::atomic<bool> pnext{true}; // at an item's end, count down to the next one
    std::atomic<bool> ltr{false};  // from the catalogue at start-up, never stored
    std::atomic<int> prate{5};
    std::atomic<int> pgain{50};
    std::atomic<int> vquality{1};
    std::atomic<int> pcache{2};
    std::atomic<int> dlfrom{-1};
    std::atomic<int> dltill{0};
    std::atomic<int> arate{0};
    std::atomic<int> amono{0};
    std::atomic<int> aamp{0};
    std::atomic<int> csize{1}; // captions: 0 small, 1 medium, 2 large
    QString vapi = "Auto";
    QString adevice = "Default Output Device";
    QString asample = "Auto";
    QString plang;
    QString clang; // the captions' language code; empty: the program's language
    QByteArray precs;

signals:
    // After every save, whether the store took it or not: the value in
    // memory has changed.
    void Changed(const QString &key);

private:
    void Apply(const QString &key, const QByteArray &value);

    mutable QMutex textLock; // guards the text fields against worker reads
    QSqlQuery query;
};
