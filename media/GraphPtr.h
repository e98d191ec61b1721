#pragma once

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <memory>

// A filter graph freed with its filters by FFmpeg's own function.
struct GraphFree {
    void operator()(AVFilterGraph *p) const { avfilter_graph_free(&p); }
};
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFree>;

// A number written for a filter's argument text or command: general form,
// six significant digits.
#include <QString>
inline QString FilterNumber(double value) {
    return QString::number(value, 'g', 6);
}
