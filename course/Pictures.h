#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;

// The one rule for a course's pictures: which may be held at all, and how
// they are decoded. A picture file may claim a huge size in a few bytes, so
// only its header is read before the checks, and a picture is decoded no
// larger than it is shown.
namespace Pictures {
// Largest side, and most pixels: a picture of 4096 × 4096 takes 64 MiB once
// decoded, a 16384-pixel square 1 GiB.
constexpr int largestSide = 16384;
constexpr qint64 mostPixels = qint64(4096) * 4096;
// Pictures up to this many pixels decode in a few milliseconds: they are
// decoded where they are asked for; larger ones on a worker thread.
constexpr qint64 quickPixels = qint64(1024) * 1024;

// The size the picture's header gives, or an invalid size for bytes that
// are no picture this program reads or one beyond the limits.
QSize Size(QIODevice *device);
// The same for a file; anything but a regular file (a device, a pipe, a
// folder) is refused unread.
QSize Size(const QString &path);
// Whether stored bytes are a picture within the limits (the header only).
bool Acceptable(const QByteArray &bytes);

// The picture decoded to fit box (never enlarged; an empty box: its own
// size), or a null image when it is refused or does not decode.
QImage Read(const QString &path, const QSize &box);

// Whether a picture of this size decodes quickly enough for the GUI thread.
bool Quick(const QSize &size);
// Decodes the picture on a worker thread and hands it to done on the GUI
// thread, unless context (a GUI-thread object) is gone by then.
void Decode(const QString &path, const QSize &box, QObject *context,
            std::function<void(const QImage &)> done);
// Reads the picture and hands it to done on the GUI thread, unless context
// (a GUI-thread object) is gone by then: at once when it is small or
// refused, else decoded on a worker thread and handed over through the
// event loop. Returns whether done already ran.
bool Load(const QString &path, const QSize &box, QObject *context,
          std::function<void(const QImage &)> done);
} // namespace Pictures
