/*
 * Turns fault rules to and from JSON and the command line's key=value text, and keeps the server's
 * live list of them. FromText maps short keys onto FromJson's names and leaves every check to
 * FromJson. Add gives each rule the next id, Take hands out the first rule that matches a route
 * and host and counts it down, and Clear and ToJson reset or read the list under one mutex. The
 * release bounds and the certificate switch are atomics, read and set without that mutex.
 */
#include "Faults.h"

#include <QJsonArray>
#include <QStringList>

// The only route names FromJson accepts: "any" and "service" are wildcards that Take widens, and
// the others are matched literally.
const QStringList Faults::routes = {"any",    "service", "sync",  "activate", "wait",
                                    "report", "version", "image", "content"};

namespace {
// Every route but "content" counts as a course-service route here, so a "service" rule also
// matches "version" and "image".
bool IsService(const QString &route) {
    return route != "content";
}
} // namespace

QJsonObject FaultRule::ToJson() const {
    // The 64-bit fields go out as doubles, since QJsonObject stores numbers as doubles; values up
    // to 2^53 survive exactly.
    QJsonObject out{{"id", id},
                    {"route", route},
                    {"host", host},
                    {"status", status},
                    {"delayMs", delayMs},
                    {"cutAfter", double(cutAfter)},
                    {"count", count},
                    {"stallAfter", double(stallAfter)},
                    {"endAfter", double(endAfter)},
                    {"rate", double(rate)},
                    {"extra", double(extra)},
                    {"garbage", garbage},
                    {"whole", whole},
                    {"skew", double(skew)},
                    {"rangeFrom", double(rangeFrom)},
                    {"endless", endless}};
    // Written only when set; FromJson reads a missing location as empty, so the round trip is the
    // same.
    if (!location.isEmpty()) out["location"] = location;
    return out;
}

std::optional<FaultRule> FaultRule::FromJson(const QJsonObject &object, QString *error) {
    FaultRule rule;
    // A missing key takes the struct's own default, -1 or 0, which means that switch is off.
    rule.route = object.value("route").toString("any");
    rule.host = object.value("host").toInt(-1);
    rule.status = object.value("status").toInt(0);
    rule.delayMs = object.value("delayMs").toInt(0);
    // Read as a double and truncated toward zero, so 1500.9 becomes 1500.
    rule.cutAfter = qint64(object.value("cutAfter").toDouble(-1));
    rule.count = object.value("count").toInt(-1);
    rule.location = object.value("location").toString();
    rule.stallAfter = qint64(object.value("stallAfter").toDouble(-1));
    rule.endAfter = qint64(object.value("endAfter").toDouble(-1));
    rule.rate = qint64(object.value("rate").toDouble(0));
    rule.extra = qint64(object.value("extra").toDouble(0));
    // Takes a JSON bool or a number: toBool falls back to its argument when the value is not a
    // bool, so 1 gives true and 0 or a missing key gives false. FromText always passes numbers, so
    // this is how "garbage=1" works.
    rule.garbage = object.value("garbage").toBool(object.value("garbage").toDouble(0) != 0);
    rule.whole = object.value("whole").toBool(object.value("whole").toDouble(0) != 0);
    rule.skew = qint64(object.value("skew").toDouble(0));
    rule.rangeFrom = qint64(object.value("rangeFrom").toDouble(-1));
    rule.endless = object.value("endless").toBool(object.value("endless").toDouble(0) != 0);
    // The checks run only after every field is read, and each writes through error, so the caller
    // must pass a valid pointer.
    if (!Faults::routes.contains(rule.route)) {
        *error = "unknown route " + rule.route + "; one of " + Faults::routes.join(", ");
        return std::nullopt;
    }
    // A status of 0 keeps the normal answer; any other value must lie between 100 and 999.
    if (rule.status != 0 && (rule.status < 100 || rule.status > 999)) {
        *error = "status must be a three-digit HTTP status";
        return std::nullopt;
    }
    if (rule.delayMs < 0 || rule.delayMs > 600000) {
        *error = "delayMs must lie between 0 and 600000";
        return std::nullopt;
    }
    if (rule.rate < 0 || rule.extra < 0) {
        *error = "rate and extra cannot be negative";
        return std::nullopt;
    }
    // A stall reuses delayMs as the length of its pause, so a stall without a delay is refused.
    if (rule.stallAfter >= 0 && rule.delayMs == 0) {
        *error = "a stallAfter needs a delayMs";
        return std::nullopt;
    }
    // Route, host, count and location alone change nothing, so "route=sync,count=2" is refused
    // here.
    if (rule.status == 0 && rule.delayMs == 0 && rule.cutAfter < 0 && rule.endAfter < 0 &&
        rule.rate == 0 && rule.extra == 0 && !rule.garbage && !rule.whole && rule.skew == 0 &&
        rule.rangeFrom < 0 && !rule.endless) {
        *error = "a fault needs a status, a delayMs, a cutAfter, an endAfter, a rate, an extra, "
                 "garbage, whole, a skew, a rangeFrom or endless";
        return std::nullopt;
    }
    return rule;
}

std::optional<FaultRule> FaultRule::FromText(const QString &text, QString *error) {
    QJsonObject object;
    // Empty pieces are skipped, so "status=503,,count=1," is read as two pairs; no value can hold
    // a comma.
    for (const QString &pair : text.split(',', Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf('=');
        // Refuses both a piece without '=' (indexOf gives -1) and an empty key such as "=5".
        if (eq < 1) {
            *error = "expected key=value in \"" + pair + "\"";
            return std::nullopt;
        }
        const QString key = pair.left(eq).trimmed();
        const QString value = pair.mid(eq + 1).trimmed();
        // Only these two keys stay text; garbage, whole and endless are given as numbers such as 1
        // or 0.
        if (key == "route" || key == "location") {
            object[key] = value;
            continue;
        }
        bool number = false;
        const double n = value.toDouble(&number);
        if (!number) {
            *error = key + " needs a number";
            return std::nullopt;
        }
        // Aliases map to FromJson's names: "delay=250,stall=1000" becomes
        // {"delayMs":250,"stallAfter":1000}. Long names map to themselves.
        static const QHash<QString, QString> names = {
            {"host", "host"},       {"status", "status"},     {"delay", "delayMs"},
            {"delayMs", "delayMs"}, {"cut", "cutAfter"},      {"cutAfter", "cutAfter"},
            {"count", "count"},     {"stall", "stallAfter"},  {"stallAfter", "stallAfter"},
            {"end", "endAfter"},    {"endAfter", "endAfter"}, {"rate", "rate"},
            {"extra", "extra"},     {"garbage", "garbage"},   {"whole", "whole"},
            {"skew", "skew"},       {"from", "rangeFrom"},    {"rangeFrom", "rangeFrom"},
            {"endless", "endless"}};
        if (!names.contains(key)) {
            *error = "unknown fault key " + key;
            return std::nullopt;
        }
        // A repeated key overwrites the earlier one, so "cut=5,cutAfter=9" leaves cutAfter at 9.
        object[names[key]] = n;
    }
    return FromJson(object, error);
}

int Faults::Add(FaultRule rule) {
    std::lock_guard<std::mutex> locker(lock);
    // The id is set under the lock, so rules added from the command line and from the control port
    // each get a distinct id, counting from 1. Any id the caller set is replaced, and Clear does
    // not reset the counter, so an id is never given twice.
    rule.id = nextId++;
    rules << rule;
    return rule.id;
}

void Faults::Clear() {
    std::lock_guard<std::mutex> locker(lock);
    rules.clear();
    // Only the rules and the certificate switch are reset; the release bounds keep their values.
    wrongCertificate = false;
}

std::optional<FaultRule> Faults::Take(const QString &route, int host) {
    std::lock_guard<std::mutex> locker(lock);
    // Rules are tried in the order they were added, so a later rule for the same route waits until
    // earlier ones are used up.
    for (int i = 0; i < rules.size(); ++i) {
        FaultRule &rule = rules[i];
        const bool routeMatches = rule.route == "any" || rule.route == route ||
                                  (rule.route == "service" && IsService(route));
        // A rule with host -1 matches every request; a rule with a host number never matches a
        // request whose host is -1.
        if (!routeMatches || (rule.host >= 0 && rule.host != host)) continue;
        // Copied before the count drops, so the caller sees the count this match had. With count 1
        // the copy shows 1 and the rule is removed; a count of 0 or less is never taken down, so
        // that rule stays.
        const FaultRule taken = rule;
        if (rule.count > 0 && --rule.count == 0) rules.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

QJsonObject Faults::ToJson() const {
    std::lock_guard<std::mutex> locker(lock);
    QJsonArray list;
    for (const FaultRule &rule : rules)
        list.append(rule.ToJson());
    return QJsonObject{{"rules", list},
                       {"wrongCertificate", wrongCertificate.load()},
                       {"lowestRelease", lowestRelease.load()},
                       {"newestRelease", newestRelease.load()}};
}
