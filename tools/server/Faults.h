#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>

// One injected fault. A request matches when its route is the rule's route
// (or the rule says "any", or "service" for every course-service route) and,
// for a rule with a host number, when it came to that content host.
struct FaultRule {
    int id = 0;
    QString route = "any";
    int host = -1;          // content host number, -1 for every host
    int status = 0;         // answer this status instead, 0 to answer normally
    int delayMs = 0;        // before answering, or mid-body with stallAfter
    qint64 cutAfter = -1;   // close the connection after this many body bytes
    qint64 stallAfter = -1; // pause delayMs after this many body bytes instead
    qint64 endAfter = -1;   // a clean but short body: only this many bytes, announced so
    qint64 rate = 0;        // body bytes per second, 0 for no limit
    qint64 extra = 0;       // random bytes sent (and announced) after the body
    bool garbage = false;   // the body's bytes replaced by random ones
    bool whole = false;     // content: the whole file with 200, whatever "bytes" asks
    // Lying range answers (content): a 206 whose body starts skew bytes away
    // from the start that its Content-Range names (the asked one), or a 206
    // from byte rangeFrom, named so, whatever was asked.
    qint64 skew = 0;
    qint64 rangeFrom = -1;
    bool endless = false; // no announced length; random bytes after the body until stopped
    int count = -1;       // matches left, -1 for no end
    QString location;     // for a 3xx: overrides the computed Location

    QJsonObject ToJson() const;
    // From a control request's JSON or a command-line "key=value,..." text.
    static std::optional<FaultRule> FromJson(const QJsonObject &object, QString *error);
    static std::optional<FaultRule> FromText(const QString &text, QString *error);
};

// The server's fault switches, changed by the command line at start and by
// the control port while the server runs. Handler threads read them; the
// list is guarded by its own lock, the flags are atomics.
class Faults {
public:
    int Add(FaultRule rule);
    void Clear();
    // The first rule that matches, with its count taken down by one.
    std::optional<FaultRule> Take(const QString &route, int host);
    QJsonObject ToJson() const;

    std::atomic<bool> wrongCertificate{false};
    std::atomic<int> lowestRelease{33};
    std::atomic<int> newestRelease{33};

    static const QStringList routes;

private:
    // A standard mutex: the HTTP library's threads take it, and the thread
    // sanitizer sees its waits, which Qt's contended path hides.
    mutable std::mutex lock;
    QList<FaultRule> rules;
    int nextId = 1;
};
