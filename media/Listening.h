#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>

// Where the sound being heard is, in bytes since the run began. Outputs
// report what they have taken in steps: a server takes tens of milliseconds
// at a time, ahead of what is heard and at an uneven rhythm. Between steps
// the position moves on at the real rate by the system clock; each step
// pulls it by a small share of the difference, so the two clocks cannot
// drift apart yet the steps' rhythm does not shake the pictures. It jumps
// only when it is further off than one buffer of sound, and never runs
// past what it was given. Once it has caught up with all it was given it
// stands still until the output takes more.
class Listening {
public:
    Listening(double bytesPerNanosecond, int bufferBytes)
        : rate(bytesPerNanosecond), jump(bufferBytes) {}
    double At(qint64 now, int64_t consumed, int64_t given) {
        consumed = std::min(consumed, given); // a server may count in its own buffer size
        if (waiting) {
            // The output ran dry (a pause, a slow decoder) or has not begun:
            // it plays again only once it takes more, after its own start-up
            // latency, so the clock stands still until then.
            if (consumed <= taken) return base;
            waiting = false;
            taken = consumed;
            Anchor(double(consumed), now);
            return base;
        }
        double position = base + double(now - since) * rate;
        if (consumed > taken) {
            taken = consumed;
            const double off = double(consumed) - position;
            position = std::abs(off) > jump ? double(consumed) : position + off * pull;
            Anchor(position, now);
        }
        if (position >= double(given)) {
            Anchor(position = double(given), now);
            waiting = true;
        }
        return position;
    }

private:
    void Anchor(double position, qint64 now) {
        base = position;
        since = now;
    }
    static constexpr double pull = 0.03;
    const double rate;   // bytes per ns
    const double jump;   // bytes
    bool waiting = true; // for the output to take sound (again)
    double base = 0;     // position at `since`
    qint64 since = 0;    // ns
    int64_t taken = 0;
};
