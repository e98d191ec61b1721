#pragma once

#include <QByteArray>
#include <cstdint>

// A video or audio item as the reader and the fetcher need it: which file,
// how long each variant's payload is, and which content hosts serve it. The
// player's MediaEntry carries one, so the item reaches the engine as the
// contents described it, without being copied field by field.
struct MediaItem {
    QByteArray id;            // 12 bytes
    int64_t size[2] = {0, 0}; // payload bytes of the full and the low-complexity variant
    int cdn[2] = {0, 0};      // content-host masks of the two variants, for the fetcher
};
