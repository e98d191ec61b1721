#include "ContentHosts.h"

namespace {
constexpr int hostSlots = 10;
}

QList<int> ContentHosts::FromMask(int mask) {
    if (mask < 1) mask = 1;
    QList<int> list;
    for (int i = 0; i < hostSlots; ++i) {
        if (mask & (1 << i)) list << i;
    }
    return list;
}

int ContentHosts::Number(const QList<int> &hosts, int attempt) {
    const int n = int(hosts.size());
    return 2 * hosts[attempt % n] + (attempt / n) % 2;
}
