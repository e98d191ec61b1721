#pragma once

#include <QString>

// What one play job needs of the user's settings and progress, read once on
// the GUI thread when the item opens: the engine itself reads no settings
// and no store.
struct PlaybackOptions {
    int start = 0;       // seconds: where the item was left, 0 from the start
    bool chosen = false; // start is a moment the user picked: kept even near the end
    bool low = false;    // play the low-complexity variant when the item has one
    int cacheMiB = 2;    // how far ahead of the reading point a wait fills the file
    bool gpu = false;    // the OpenGL route: pictures leave unscaled in YUV
    int quality = 1;     // the software scaler's quality step
    int amp = 0;         // extra amplification: the gain is multiplied by amp + 1
    int mono = 0;        // non-zero: one output channel
    int sampleRate = 0;  // 0: the device's preferred rate
    QString device = "Default Output Device";
    QString sampleFormat = "Auto";
};
