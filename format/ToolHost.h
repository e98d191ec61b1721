#pragma once

#include "ReaderHost.h"

// The reader's host for tools, benches and tests: nothing stops it, nothing
// seeks, and nobody watches the waits of a file that is all there is.
class ToolHost : public ReaderHost {
public:
    bool Stopping() const override { return false; }
    bool SeekRequested() const override { return false; }
    void Loading(double, const QString &) override {}
    void WaitDrained() override {}
};
