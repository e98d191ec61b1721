/*
 * Turns an item's host mask into host indexes, spreads retries across those hosts' numbered names,
 * and builds the query strings for both kinds of content request. The two queries carry the same
 * values in a different order.
 */
#include "ContentHosts.h"

#include "BuildProfile.h"

namespace {
constexpr int hostSlots = 10;
}

QList<int> ContentHosts::FromMask(int mask) {
    // A mask of zero or below means host 0 alone, so the list is never empty. Only bits 0 to 9 are
    // read, so mask 5 gives {0, 2}.
    if (mask < 1) mask = 1;
    QList<int> list;
    for (int i = 0; i < hostSlots; ++i) {
        if (mask & (1 << i)) list << i;
    }
    return list;
}

// Example with hosts {0, 3}: attempts 0 to 4 give names 0, 6, 1, 7, 0.
int ContentHosts::Number(const QList<int> &hosts, int attempt) {
    const int n = int(hosts.size());
    return 2 * hosts[attempt % n] + (attempt / n) % 2;
}

QString ContentHosts::FetchQuery(qint64 from, int attempt, int version) {
    return QString("?bytes=%1&r=%2&f=%3&v=%4")
        .arg(from)
        .arg(attempt)
        .arg(version)
        .arg(BuildProfile::release);
}

QString ContentHosts::ListQuery(qint64 from, int attempt, int version) {
    return QString("?%1%2&f=%3&v=%4&bytes=%5")
        .arg(QLatin1String(listQueryStart))
        .arg(attempt)
        .arg(version)
        .arg(BuildProfile::release)
        .arg(from);
}
