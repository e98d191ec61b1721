/*
 * Builds packed test media in three steps. ffmpeg renders an mp4 from lavfi picture and tone
 * sources, ORVELLA_PACK packs it into a .kavo file for the test course, and the size the packer
 * prints becomes the item's declared size. Overwrite and Truncate then alter a packed file in
 * place. Overwrite reads the header to find its length and mask, scrambles the clear bytes for
 * their payload position, and writes them after the header.
 */
#include "EngineFixtures.h"

#include "Kavo.h"
#include "Scrambler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace EngineFixtures {
QByteArray CourseId() {
    return QByteArray::fromHex("0102030405060708090a0b0c");
}

namespace {
bool Run(const QString &program, const QStringList &args, QByteArray *out = nullptr) {
    QProcess p;
    p.start(program, args);
    // Logs the tool's stderr and fails on a timeout, a crash or any nonzero exit code.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode()) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    if (out) *out = p.readAllStandardOutput();
    return true;
}
} // namespace

Clip Make(const QString &folder, const QString &itemHex, int seconds, int width, int height,
          int version, bool reordered, const QString &pictures) {
    Clip clip;
    const QString source = QDir(folder).filePath(itemHex + ".mp4");
    QStringList args = {"-v", "error", "-y"};
    // With width 0 there is no video input and no video codec options, which gives a sound-only
    // clip.
    if (width > 0)
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("%1=size=%2x%3:rate=30:duration=%4")
                    .arg(pictures)
                    .arg(width)
                    .arg(height)
                    .arg(seconds);
    args << "-f"
         << "lavfi"
         << "-i" << QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
    // reordered uses the medium preset with up to 3 B-frames, while otherwise ultrafast with -bf 0
    // keeps decode order equal to display order. Example: -g 30 at rate 30 gives one key frame per
    // second.
    if (width > 0)
        args << "-c:v"
             << "libx264"
             << "-preset" << (reordered ? "medium" : "ultrafast") << "-bf"
             << (reordered ? "3" : "0") << "-g"
             << "30"
             << "-pix_fmt"
             << "yuv420p";
    args << "-c:a"
         << "aac"
         << "-b:a"
         << "64k" << source;
    // On any tool failure the clip comes back with an empty path, and callers check for that.
    if (!Run("ffmpeg", args)) return clip;
    QByteArray out;
    QStringList pack = {"pack", "--course", CourseId().toHex(), "--item", itemHex, "--out", folder};
    if (version != 3)
        pack << "--version" << QString::number(version) << "--key" << QString(62, '0');
    if (!Run(ORVELLA_PACK, pack << source, &out)) return clip;
    // Reads "size": N from the packer's stdout. If the pattern is absent, the captured text is
    // empty and the size becomes 0.
    const auto size = QRegularExpression("\"size\": (\\d+)").match(QString::fromLatin1(out));
    clip.path = QDir(folder).filePath(itemHex + ".kavo");
    clip.item.id = QByteArray::fromHex(itemHex.toLatin1());
    clip.item.size[0] = size.captured(1).toLongLong();
    return clip;
}

bool Overwrite(const QString &path, qint64 at, const QByteArray &clear) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    // Reads up to the longest header size, then uses the version byte to cut it to this file's
    // real header length.
    QByteArray header = file.read(Kavo::longHeader);
    const int length = Kavo::HeaderLength(uint8_t(header[0]));
    header.truncate(length);
    const uint8_t version = uint8_t(header[0]);
    Scrambler scrambler(version, Kavo::MaskBlock(header), QByteArray());
    QByteArray bytes = clear;
    // Scrambles from payload offset at, so the bytes match what sits at file offset length + at.
    scrambler.Apply(at, reinterpret_cast<uint8_t *>(bytes.data()), bytes.size());
    return file.seek(length + at) && file.write(bytes) == bytes.size();
}

bool Truncate(const QString &path, qint64 bytes) {
    // Only the file on disk shrinks; the item's declared size stays as packed.
    return QFile::resize(path, bytes);
}
} // namespace EngineFixtures
