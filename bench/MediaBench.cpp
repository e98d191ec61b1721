// Throughput of the media file path, each figure a ratio against a peer
// measured in the same run on the same machine:
//   1. unscrambling 128 KiB blocks  vs  `openssl speed -evp aes-128-ctr` on 128 KiB blocks
//   2. reading a whole file through the reader (wait checks, file lock,
//      unscrambling)  vs  reading the same file in the same blocks and copying them
//   3. packets demuxed through the reader and the "kavo" input format  vs  FFmpeg's
//      own MP4 demuxer on the source of the same packets
// Absolute numbers depend on the machine; the ratios are what we track.

#include "AvPtr.h"
#include "Kavo.h"
#include "LocalFetcher.h"
#include "MediaReader.h"
#include "PacketStream.h"
#include "Scrambler.h"
#include "Settings.h"
#include "ToolHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int block = Kavo::ioBufferSize;
const QByteArray course = QByteArray::fromHex("5f0a1b2c3d4e5f6071829304");
const QByteArray item = QByteArray::fromHex("64a0b1c2d3e4f50617283940");

// Runs work repeatedly for about `seconds`; returns units of work per second.
template <typename F> double Rate(double seconds, F work) {
    QElapsedTimer t;
    t.start();
    double units = 0;
    do
        units += work();
    while (t.nsecsElapsed() < qint64(seconds * 1e9));
    return units / (double(t.nsecsElapsed()) / 1e9);
}

// Bytes per second that `openssl speed` reports for AES-128-CTR on our block size.
double OpensslSpeed() {
    QProcess p;
    p.start("openssl",
            {"speed", "-evp", "aes-128-ctr", "-bytes", QString::number(block), "-seconds", "2"});
    p.waitForFinished(60000);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    if (lines.isEmpty()) return 0;
    QByteArray last = lines.last().simplified().split(' ').last();
    if (!last.endsWith('k')) return 0;
    last.chop(1);
    return last.toDouble() * 1000;
}

double Unscramble() {
    Scrambler s(3, QByteArray(127, 'm'), {});
    std::vector<uint8_t> buffer(block, 0);
    int64_t position = 0;
    return Rate(2, [&] {
        s.Apply(position, buffer.data(), block);
        position += block;
        return double(block);
    });
}

// A v3 file of `size` random payload bytes in folder.
QString MakeFile(const QString &folder, int64_t size) {
    QFile f(folder + "/" + MediaReader::FileName(item, false));
    f.open(QIODevice::WriteOnly);
    f.write(Kavo::MakeHeader(3, course, item, QByteArray(127, 'm')));
    QByteArray chunk(1 << 20, '\0');
    QRandomGenerator g(1);
    for (int64_t done = 0; done < size; done += chunk.size()) {
        for (char &c : chunk)
            c = char(g.bounded(256));
        f.write(chunk);
    }
    return f.fileName();
}

// The bench item opened the way the player opens it.
struct OpenItem {
    LocalFetcher fetcher;
    ToolHost host;
    MediaReader reader{fetcher, host};
    OpenItem(const QString &folder, int64_t size) {
        reader.SetCourse(course, folder, {});
        MediaItem m;
        m.id = item;
        m.size[0] = size;
        reader.OpenMediaFile(m);
    }
};

double ReadThroughReader(const QString &folder, int64_t size) {
    OpenItem open(folder, size);
    MediaReader &reader = open.reader;
    std::vector<uint8_t> buffer(block);
    QElapsedTimer t;
    t.start();
    int64_t total = 0;
    for (int n; (n = reader.Read(buffer.data(), block)) > 0;)
        total += n;
    return double(total) / (double(t.nsecsElapsed()) / 1e9);
}

double ReadAndCopy(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    std::vector<char> buffer(block), copy(block);
    QElapsedTimer t;
    t.start();
    int64_t total = 0;
    for (qint64 n; (n = f.read(buffer.data(), block)) > 0;) {
        std::memcpy(copy.data(), buffer.data(), size_t(n));
        total += n;
    }
    return double(total) / (double(t.nsecsElapsed()) / 1e9);
}

int64_t DemuxKavo(const QString &folder, int64_t size) {
    OpenItem open(folder, size);
    MediaReader &reader = open.reader;
    PacketStream stream(reader);
    stream.Open();
    PacketPtr pkt(av_packet_alloc());
    int64_t packets = 0;
    while (stream.Read(pkt.get()) >= 0) {
        ++packets;
        av_packet_unref(pkt.get());
    }
    return packets;
}

int64_t DemuxMp4(const QString &path) {
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return 0;
    FormatPtr s(raw);
    avformat_find_stream_info(s.get(), nullptr);
    PacketPtr pkt(av_packet_alloc());
    int64_t packets = 0;
    while (av_read_frame(s.get(), pkt.get()) >= 0) {
        ++packets;
        av_packet_unref(pkt.get());
    }
    return packets;
}

void Quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(Quiet);
    av_log_set_level(AV_LOG_QUIET);
    Settings::Install(new Settings);
    QTemporaryDir dir;

    const double openssl = OpensslSpeed();
    const double ours = Unscramble();
    std::printf("unscrambling, 128 KiB blocks: %.0f MB/s; openssl speed: %.0f MB/s; ratio %.2f "
                "(target >= 0.8)\n",
                ours / 1e6, openssl / 1e6, openssl > 0 ? ours / openssl : 0.0);

    const int64_t size = 256ll << 20;
    const QString path = MakeFile(dir.path(), size);
    ReadAndCopy(path); // into the page cache
    double reader = 0, copy = 0;
    for (int i = 0; i < 3; ++i) { // best of three, alternating
        reader = std::max(reader, ReadThroughReader(dir.path(), size));
        copy = std::max(copy, ReadAndCopy(path));
    }
    std::printf("whole file through the reader: %.0f MB/s; read and copy: %.0f MB/s; ratio %.2f "
                "(target >= 0.5)\n",
                reader / 1e6, copy / 1e6, reader / copy);
    QFile::remove(path);

    const QString source = dir.filePath("source.mp4");
    QProcess::execute(
        "ffmpeg",
        {"-v",      "error",   "-y",        "-f",   "lavfi", "-i",   "testsrc=size=64x48:rate=25",
         "-f",      "lavfi",   "-i",        "sine", "-t",    "120",  "-c:v",
         "libx264", "-preset", "ultrafast", "-c:a", "aac",   "-b:a", "32k",
         source});
    QProcess::execute(ORVELLA_PACK, {"pack", "--course", course.toHex(), "--item", item.toHex(),
                                     "--out", dir.path(), source});
    const int64_t payload =
        QFile(dir.path() + "/" + MediaReader::FileName(item, false)).size() - Kavo::shortHeader;
    const double kavo = Rate(3, [&] { return double(DemuxKavo(dir.path(), payload)); });
    const double mp4 = Rate(3, [&] { return double(DemuxMp4(source)); });
    std::printf("demuxing (open included): kavo %.0f packets/s; FFmpeg's MP4 demuxer %.0f "
                "packets/s; ratio %.2f\n",
                kavo, mp4, mp4 > 0 ? kavo / mp4 : 0.0);
    return 0;
}
