#pragma once

#include <QList>
#include <QString>

// The content hosts "dl<n>." + the content domain. An item allows some of
// ten hosts (a bit mask); each host answers to two numbered names, so that a
// second pass over the list reaches it by another route.
namespace ContentHosts {
// Host indexes 0 to 9 whose bit is set in mask (host 0 alone below 1).
QList<int> FromMask(int mask);
// The name number of attempt a over the allowed host indexes (never empty):
// 2 x hosts[a mod n] + ((a / n) mod 2), even names on the first pass.
int Number(const QList<int> &hosts, int attempt);

// The query of a content request: from which payload byte, which attempt,
// which header version, which release. The player's fetcher asks with
// "bytes" first; the download list asks with "r" first, and the hosts tell
// its requests by that and answer them in its own terms.
QString FetchQuery(qint64 from, int attempt, int version);
QString ListQuery(qint64 from, int attempt, int version);
constexpr const char *listQueryStart = "r=";
} // namespace ContentHosts
