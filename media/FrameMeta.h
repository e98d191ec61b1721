#pragma once

#include <QMetaType>

struct AVFrame;

// Pictures travel between threads as plain pointers in queued signals; the
// receiver owns the frame.
Q_DECLARE_OPAQUE_POINTER(AVFrame *)
