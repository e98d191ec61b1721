// Peak memory of opening crafted media files that really hold millions of
// tiny packets, each opened in a child process of its own the way the player
// opens a file (reader, then the "kavo" input format), against the same
// child opening a small real-sized file. Run build/bench/table-bench; the
// files are made in a temporary folder and removed afterwards.

#include "EX.h"
#include "Fetcher.h"
#include "Kavo.h"
#include "LocalFetcher.h"
#include "MediaReader.h"
#include "PacketStream.h"
#include "Scrambler.h"
#include "ToolHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const QByteArray course = QByteArray::fromHex("5f0a1b2c3d4e5f6071829304");
const QByteArray item = QByteArray::fromHex("64a0b1c2d3e4f50617283940");
const QByteArray mask(127, 'm');

// A fetcher that claims every declared byte has arrived: the reader then
// trusts the declared size, as it does while the real fetcher fills a file.
class FillingFetcher : public Fetcher {
public:
    bool Fetches() const override { return true; }
    bool Prepare(QFile &, const QString &, int64_t payloadSize, int) override {
        written = payloadSize + Kavo::shortHeader;
        return true;
    }
    int64_t Written() const override { return written; }
    int Error() const override { return 0; }
    QString Message() const override { return {}; }
    bool FirstData() const override { return true; }
    QMutex &FileLock() override { return lock; }

private:
    int64_t written = 0;
    QMutex lock;
};

// An audio-only stream of `count` packets of `size` stored bytes over
// `duration` seconds, with all its packet data when `data` is set.
QByteArray Stream(uint32_t count, uint32_t size, uint32_t duration, bool data) {
    Kavo::StreamInfo info;
    info.duration = duration;
    info.audioCount = count;
    info.sampleFormat = 8;
    info.audioConfig = QByteArray("\x12\x08", 2);
    info.channels = 1;
    info.sampleRate = 44100;
    QByteArray out = Kavo::StreamHeader(info);
    QByteArray entry;
    Kavo::AppendEntry(entry, Kavo::audioPacket, size);
    out.reserve(out.size() + int(count) * (entry.size() + (data ? int(size) : 0)));
    for (uint32_t i = 0; i < count; ++i)
        out.append(entry);
    if (data) out.append(QByteArray(int(count * size), '\0'));
    return out;
}

// Writes the stream as the item's v3 file; returns its payload size.
int64_t WriteFile(const QString &folder, QByteArray payload) {
    Scrambler(3, mask, Scrambler::KeyInUse(3, {}, item))
        .Apply(0, reinterpret_cast<uint8_t *>(payload.data()), payload.size());
    QFile f(folder + "/" + MediaReader::FileName(item, false));
    f.open(QIODevice::WriteOnly);
    f.write(Kavo::MakeHeader(3, course, item, mask));
    f.write(payload);
    return payload.size();
}

long PeakKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The child: opens the file of folder with the declared size; prints the
// outcome and the peak resident memory.
int Open(const QString &folder, int64_t declared, bool filling) {
    LocalFetcher local;
    FillingFetcher fill;
    Fetcher &fetcher = filling ? static_cast<Fetcher &>(fill) : local;
    ToolHost host;
    MediaReader reader(fetcher, host);
    reader.SetCourse(course, folder, {});
    MediaItem m;
    m.id = item;
    m.size[0] = declared;
    QString outcome = "opened";
    try {
        reader.OpenMediaFile(m);
        PacketStream stream(reader);
        stream.Open();
    } catch (const EX &e) {
        outcome = QString("refused, code %1").arg(e.code);
    }
    std::printf("%ld %s\n", PeakKiB(), qPrintable(outcome));
    return 0;
}

struct Case {
    const char *name;
    uint32_t count;
    uint32_t size;
    uint32_t duration;
    int64_t declared; // 0: the payload's size
};
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == "--open")
        return Open(args[2], args[3].toLongLong(), args[4] == "fill");

    const Case cases[] = {
        {"real-sized: 1 hour, 155,000 packets of 200 bytes", 155000, 200, 3600, 0},
        {"30 MB, 10 million packets of 1 byte", 10000000, 1, 10000, 0},
        {"94 MB, 31 million packets of 1 byte", 31000000, 1, 31000, 0},
        {"30 MB, 3 million packets of 8 bytes (the smallest taken)", 3000000, 8, 10000, 0},
        {"94 MB, 9.4 million packets of 8 bytes (the smallest taken)", 9400000, 8, 30000, 0},
        {"table of 7.3 million 1-byte packets alone, for a 30.5 MB item", 7300000, 1, 10000,
         30500000},
    };
    QTemporaryDir dir;
    long baseline = 0;
    for (const Case &c : cases) {
        // The filling case holds the table alone: the rest never comes.
        const bool filling = c.declared != 0;
        const int64_t payload =
            WriteFile(dir.path(), Stream(c.count, c.size, c.duration, !filling));
        QProcess child;
        child.start(app.applicationFilePath(),
                    {"--open", dir.path(), QString::number(filling ? c.declared : payload),
                     filling ? "fill" : "local"});
        child.waitForFinished(-1);
        const QList<QByteArray> answer = child.readAllStandardOutput().trimmed().split(' ');
        const long peak = answer.value(0).toLong();
        if (baseline == 0) baseline = peak;
        std::printf("%-62s file %6.1f MB: %s; peak %6.1f MB (%+.1f MB over the real-sized file)\n",
                    c.name, double(payload + Kavo::shortHeader) / 1e6,
                    answer.mid(1).join(' ').constData(), peak / 1024.0, (peak - baseline) / 1024.0);
        QFile::remove(dir.path() + "/" + MediaReader::FileName(item, false));
    }
    return 0;
}
