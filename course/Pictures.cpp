/*
 * Checks a picture's size from its header before anything is decoded, and decodes it no larger
 * than needed. Size reads only the header through QImageReader, and Acceptable runs the same check
 * on bytes in a buffer. Read opens the file itself and checks again before decoding. Load either
 * decodes a small picture on the calling thread or hands the work to Decode, which uses the global
 * thread pool and returns the result through a queued call on the application object.
 */
#include "Pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace {
// An invalid QSize (-1 × -1) fails here. A 16384 × 1 picture passes, while 8192 × 4096 =
// 33,554,432 pixels exceeds 16,777,216 and fails.
bool WithinLimits(const QSize &size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= Pictures::largestSide &&
           size.height() <= Pictures::largestSide &&
           qint64(size.width()) * size.height() <= Pictures::mostPixels;
}

bool RegularFile(const QString &path) {
    // Links are followed: a link to a device is no picture either.
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}
} // namespace

QSize Pictures::Size(QIODevice *device) {
    QImageReader reader(device);
    // canRead is false for formats no installed plugin reads.
    if (!reader.canRead()) return QSize();
    const QSize size = reader.size();
    return WithinLimits(size) ? size : QSize();
}

QSize Pictures::Size(const QString &path) {
    if (!RegularFile(path)) return QSize();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QSize();
    return Size(&file);
}

bool Pictures::Acceptable(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Size(&buffer).isValid();
}

QImage Pictures::Read(const QString &path, const QSize &box) {
    if (!RegularFile(path)) return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&file);
    if (!reader.canRead()) return QImage();
    const QSize size = reader.size();
    // Read does not depend on an earlier Size call; it repeats the checks itself. Past this point
    // a 4000 × 3000 picture in a 400 × 400 box decodes at 400 × 300, and a scaled side of 0 is
    // raised to 1.
    if (!WithinLimits(size)) return QImage();
    // Formats that can decode straight to a smaller size (JPEG) do; the
    // others are scaled after decoding.
    if (!box.isEmpty() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

bool Pictures::Quick(const QSize &size) {
    return qint64(size.width()) * size.height() <= quickPixels;
}

void Pictures::Decode(const QString &path, const QSize &box, QObject *context,
                      std::function<void(const QImage &)> done) {
    // Checked on the GUI thread, where context is deleted.
    QPointer<QObject> alive(context);
    // Every capture is by value, so the task holds its own copies after the caller returns.
    QThreadPool::globalInstance()->start([path, box, alive, done] {
        const QImage image = Read(path, box);
        // The application object lives on the GUI thread, so the queued lambda, and done, run
        // there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, done, image] {
                if (alive) done(image);
            },
            Qt::QueuedConnection);
    });
}

bool Pictures::Load(const QString &path, const QSize &box, QObject *context,
                    std::function<void(const QImage &)> done) {
    const QSize size = Size(path);
    // Invalid pictures call done with a null image at once. Up to 1024 × 1024 pixels decode here;
    // 1025 × 1024 goes to a worker.
    if (!size.isValid() || Quick(size)) {
        done(size.isValid() ? Read(path, box) : QImage());
        return true;
    }
    Decode(path, box, context, std::move(done));
    return false;
}
