// The media file reader: naming, the header checks of the three versions,
// unscrambling any range, and the waits while a writer thread appends the
// file the way the fetcher does.

#include "EX.h"
#include "Kavo.h"
#include "LocalFetcher.h"
#include "MediaReader.h"
#include "PacketStream.h"
#include "ReaderHost.h"
#include "Scrambler.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

extern "C" {
#include <libavformat/avio.h>
}

namespace {
const QByteArray course = QByteArray::fromHex("5f0a1b2c3d4e5f6071829304");
const QByteArray item = QByteArray::fromHex("64a0b1c2d3e4f50617283940");
const QByteArray contentKey = QByteArray(31, '\x5a');

QByteArray Random(int n, quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray out(n, '\0');
    for (char &c : out)
        c = char(g.bounded(256));
    return out;
}

// A header laid out field by field, as the format describes it.
QByteArray Header(int version, const QByteArray &c = course, const QByteArray &i = item) {
    const QByteArray mask = Random(127, 9);
    QByteArray h(1, char(version));
    if (version == 2) h.append("\x07\x08", 2);
    h.append(c).append(i).append(mask);
    h.append(QCryptographicHash::hash(version == 1 ? mask : h, QCryptographicHash::Sha256));
    return h;
}

// A whole file: header, then the payload scrambled for that header.
QByteArray FileBytes(int version, const QByteArray &clear) {
    const QByteArray header = Header(version);
    QByteArray payload = clear;
    Scrambler(version, Kavo::MaskBlock(header), Scrambler::KeyInUse(version, contentKey, item))
        .Apply(0, reinterpret_cast<uint8_t *>(payload.data()), payload.size());
    return header + payload;
}

class TestHost : public ReaderHost {
public:
    bool Stopping() const override { return stop; }
    bool SeekRequested() const override { return seek; }
    void Loading(double progress, const QString &text) override {
        {
            QMutexLocker locked(&lock);
            reports.append({progress, text});
        }
        if (onLoading) onLoading(progress);
    }
    void WaitDrained() override { ++drains; }

    std::atomic<bool> stop{false};
    std::atomic<bool> seek{false};
    std::atomic<int> drains{0};
    std::function<void(double)> onLoading; // runs on the reader's thread
    QMutex lock;
    QList<QPair<double, QString>> reports; // guarded by lock
};

// The fetcher's side of the file: appends bytes through the reader's own
// file object under the file lock, as the remote fetcher does.
class GrowingFetcher : public Fetcher {
public:
    bool Fetches() const override { return true; }
    bool Prepare(QFile &f, const QString &, int64_t, int) override {
        file = &f;
        written = f.size();
        first = written > Kavo::longHeader - 1;
        return first;
    }
    int64_t Written() const override { return written; }
    int Error() const override { return error; }
    QString Message() const override { return "fetching"; }
    bool FirstData() const override { return first; }
    QMutex &FileLock() override { return lock; }

    void Append(const QByteArray &bytes) {
        QMutexLocker locked(&lock);
        file->seek(written);
        file->write(bytes);
        written += bytes.size();
        first = true;
    }

    QFile *file = nullptr;
    std::atomic<int64_t> written{0};
    std::atomic<int> error{0};
    std::atomic<bool> first{false};
    QMutex lock;
};

// Appends pieces one at a time, each only after the reader reported that it
// waits, so every piece lands while the reader is blocked on it.
class Writer {
public:
    Writer(GrowingFetcher &target, TestHost &host, QList<QByteArray> parts)
        : fetcher(target), pieces(std::move(parts)) {
        host.onLoading = [this](double progress) {
            if (progress < 1.0) waiting.release();
        };
        thread = std::thread([this] {
            for (const QByteArray &piece : this->pieces) {
                waiting.acquire();
                this->fetcher.Append(piece);
                ++appended;
            }
        });
    }
    ~Writer() {
        waiting.release(pieces.size()); // never leave the thread blocked
        thread.join();
    }

    std::atomic<int> appended{0};

private:
    GrowingFetcher &fetcher;
    QList<QByteArray> pieces;
    QSemaphore waiting;
    std::thread thread;
};

QList<QByteArray> Split(const QByteArray &bytes, int pieces) {
    QList<QByteArray> out;
    const int size = (bytes.size() + pieces - 1) / pieces;
    for (int at = 0; at < bytes.size(); at += size)
        out.append(bytes.mid(at, size));
    return out;
}
} // namespace

class TestMediaReader : public QObject {
    Q_OBJECT
    TempDataDir *data = nullptr;
    QString folder;

    QString Write(const QByteArray &bytes, bool low = false) {
        QFile f(folder + "/" + MediaReader::FileName(item, low));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return f.fileName();
    }
    MediaItem Item(int64_t size, int64_t lowSize = 0) {
        MediaItem m;
        m.id = item;
        m.size[0] = size;
        m.size[1] = lowSize;
        return m;
    }
    static void ExpectEX(const std::function<void()> &run, int code, int detail) {
        try {
            run();
            QFAIL("no failure");
        } catch (const EX &e) {
            QCOMPARE(e.code, code);
            QCOMPARE(e.detail, detail);
        }
    }

private slots:
    void initTestCase() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
    }
    void init() {
        folder = data->path() + "/course";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    void fileNames_data() {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<qint64>("lowSize");
        QTest::addColumn<QString>("name");
        QTest::newRow("full") << false << qint64(500) << "64a0b1c2d3e4f50617283940.kavo";
        QTest::newRow("low") << true << qint64(500) << "64a0b1c2d3e4f50617283940L.kavo";
        QTest::newRow("low setting, no low variant")
            << true << qint64(0) << "64a0b1c2d3e4f50617283940.kavo";
    }
    void fileNames() {
        QFETCH(bool, vlow);
        QFETCH(qint64, lowSize);
        QFETCH(QString, name);
        PlaybackOptions options;
        options.low = vlow;
        GrowingFetcher fetcher;
        TestHost host;
        host.onLoading = [&](double) { host.stop = true; };
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, contentKey);
        // A missing file is created for the fetcher to fill.
        ExpectEX([&] { reader.OpenMediaFile(Item(1000, lowSize), options); }, 0, 0);
        QVERIFY(QFile::exists(folder + "/" + name));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }

    // How the file is opened: for writing only when a fetcher will fill it,
    // so a complete file plays from read-only storage and nothing is created
    // for an item that nothing fetches. Modes are obeyed as for a user.
    void openModes_data() {
        QTest::addColumn<int>("present"); // bytes of the file; -1: missing
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("fetching");
        QTest::addColumn<int>("code"); // -1: opens
        QTest::addColumn<bool>("writable");
        const int whole = Kavo::shortHeader + 5000;
        QTest::newRow("missing, nothing fetches") << -1 << false << false << 11 << false;
        QTest::newRow("missing, fetched") << -1 << false << true << 0 << true;
        QTest::newRow("complete, mode 0444") << whole << true << false << -1 << false;
        QTest::newRow("complete, mode 0444, fetcher idle") << whole << true << true << -1 << false;
        QTest::newRow("complete, writable") << whole << false << true << -1 << false;
        QTest::newRow("short, nothing fetches") << whole - 1 << false << false << 15 << false;
        QTest::newRow("short, fetched") << whole - 1 << false << true << -1 << true;
        QTest::newRow("short, mode 0444, fetched") << whole - 1 << true << true << 11 << false;
    }
    void openModes() {
        QFETCH(int, present);
        QFETCH(bool, readOnly);
        QFETCH(bool, fetching);
        QFETCH(int, code);
        QFETCH(bool, writable);
#ifdef Q_OS_WIN
        if (readOnly) QSKIP("Wine run as root does not enforce a read-only file");
#endif
        const QByteArray clear = Random(5000, 16);
        const QString path = folder + "/" + MediaReader::FileName(item, false);
        if (present >= 0) Write(FileBytes(3, clear).left(present));
        if (readOnly) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        ObeyFileModes asUser;
        LocalFetcher local;
        GrowingFetcher growing;
        Fetcher &fetcher = fetching ? static_cast<Fetcher &>(growing) : local;
        TestHost host;
        host.onLoading = [&](double) { host.stop = true; };
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, contentKey);
        if (code >= 0) {
            ExpectEX([&] { reader.OpenMediaFile(Item(clear.size())); }, code,
                     code == 11 ? int(QFileDevice::OpenError) : 0);
        } else {
            reader.OpenMediaFile(Item(clear.size()));
            QCOMPARE(reader.Seek(0, AVSEEK_SIZE), int64_t(clear.size()));
            if (!writable) { // complete: it plays
                QByteArray buffer(clear.size(), '\0');
                QCOMPARE(reader.Read(reinterpret_cast<uint8_t *>(buffer.data()), buffer.size()),
                         clear.size());
                QCOMPARE(buffer, clear);
            }
        }
        QCOMPARE(QFile::exists(path), present >= 0 || code == 0);
        QCOMPARE(reader.File().isOpen() && reader.File().isWritable(), writable);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void unopenableFile() {
        LocalFetcher fetcher;
        TestHost host;
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder + "/missing folder", contentKey);
        ExpectEX([&] { reader.OpenMediaFile(Item(1000)); }, 11, QFileDevice::OpenError);
    }

    void headerChecks_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("detail");
        const QByteArray other = QByteArray::fromHex("000000000000000000000001");
        for (int v : {1, 2, 3}) {
            const QByteArray good = Header(v);
            const char *name[] = {"", "1", "2", "3"};
            QTest::addRow("version %s", name[v]) << good << 0 << 0;
            QTest::addRow("version %s, other course", name[v]) << Header(v, other, item) << 15 << 0;
            QTest::addRow("version %s, other item", name[v]) << Header(v, course, other) << 15 << 0;
            QByteArray digest = good;
            digest[good.size() - 1] = char(digest[good.size() - 1] ^ 0x40);
            QTest::addRow("version %s, wrong digest", name[v]) << digest << 15 << 0;
            QByteArray mask = good;
            mask[good.size() - 40] = char(mask[good.size() - 40] ^ 1);
            QTest::addRow("version %s, mask not covered", name[v]) << mask << 15 << 0;
        }
        QByteArray spare = Header(2);
        spare[1] = 'x';
        QTest::newRow("version 2, spare bytes covered") << spare << 15 << 0;
        QTest::newRow("short header") << Header(3).left(183) << 12 << 99;
        QTest::newRow("version 2 header cut at 185") << Header(2).left(185) << 12 << 99;
        QByteArray zero = Header(2); // version 0 takes 186 bytes, like version 2
        zero[0] = 0;
        QTest::newRow("version 0") << zero << 15 << 0;
        QByteArray four = Header(3);
        four[0] = 4;
        QTest::newRow("version 4") << four << 581 << 0;
        QByteArray high = Header(3);
        high[0] = char(200);
        QTest::newRow("version 200") << high << 581 << 0;
    }
    // Through the whole opening: the local fetcher for a file that is there,
    // and a freshly fetched file whose header the reader alone checks.
    void headerChecks() {
        QFETCH(QByteArray, header);
        QFETCH(int, code);
        QFETCH(int, detail);
        for (bool fresh : {false, true}) {
            Write(fresh ? QByteArray() : header);
            LocalFetcher local;
            GrowingFetcher growing;
            Fetcher &fetcher = fresh ? static_cast<Fetcher &>(growing) : local;
            TestHost host;
            Writer writer(growing, host, fresh ? QList<QByteArray>{header} : QList<QByteArray>{});
            MediaReader reader(fetcher, host);
            reader.SetCourse(course, folder, contentKey);
            if (code == 0) {
                reader.OpenMediaFile(Item(0));
                QCOMPARE(reader.Version(), int(uint8_t(header[0])));
                QCOMPARE(reader.HeaderLength(), header.size());
            } else {
                ExpectEX([&] { reader.OpenMediaFile(Item(0)); }, code, detail);
            }
        }
    }

    void readsAnyRange_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
        QTest::newRow("version 3") << 3;
    }
    void readsAnyRange() {
        QFETCH(int, version);
        const QByteArray clear = Random(400000, 11);
        Write(FileBytes(version, clear));
        LocalFetcher fetcher;
        TestHost host;
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, contentKey);
        reader.OpenMediaFile(Item(clear.size()));
        QCOMPARE(reader.Seek(0, AVSEEK_SIZE), int64_t(clear.size()));
        QCOMPARE(reader.TotalSize(), int64_t(clear.size() + Kavo::HeaderLength(version)));
        QRandomGenerator g(version);
        QByteArray buffer(Kavo::ioBufferSize, '\0');
        for (int i = 0; i < 50; ++i) {
            const int from = g.bounded(clear.size());
            const int size = g.bounded(Kavo::ioBufferSize) + 1;
            QCOMPARE(reader.Seek(from, SEEK_SET), int64_t(0));
            const int n = reader.Read(reinterpret_cast<uint8_t *>(buffer.data()), size);
            QCOMPARE(n, std::min(size, clear.size() - from));
            QCOMPARE(buffer.left(n), clear.mid(from, n));
            QCOMPARE(reader.Position(), int64_t(from + n));
        }
        // A complete file has nothing to wait for, even near its end.
        QCOMPARE(host.drains.load(), 0);
        QVERIFY(host.reports.isEmpty());
        reader.Seek(clear.size(), SEEK_SET);
        QCOMPARE(reader.Read(reinterpret_cast<uint8_t *>(buffer.data()), 10), AVERROR_EOF);
    }

    // A wrong content key still opens the file (the header does not cover
    // it) but yields no packet stream.
    void wrongKey() {
        QByteArray clear = Kavo::StreamHeader({}) + Random(1000, 12);
        Write(FileBytes(1, clear));
        LocalFetcher fetcher;
        TestHost host;
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, QByteArray(31, 'w'));
        reader.OpenMediaFile(Item(clear.size()));
        PacketStream stream(reader);
        ExpectEX([&] { stream.Open(); }, 602, AVERROR_INVALIDDATA);
    }

    // The file grows in pieces while the reader waits for each of them; what
    // it reads is the clear payload, whole.
    void waitsForWriter() {
        PlaybackOptions options;
        options.cacheMiB = 1;
        const QByteArray clear = Random(3 << 20, 13);
        const QByteArray file = FileBytes(3, clear);
        Write(QByteArray());
        GrowingFetcher fetcher;
        TestHost host;
        // The header and a little payload first, while the reader waits for
        // first data; then the rest in pieces.
        Writer writer(fetcher, host, QList<QByteArray>{file.left(5000)} + Split(file.mid(5000), 8));
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, contentKey);
        reader.OpenMediaFile(Item(clear.size()), options);
        QCOMPARE(host.reports.first(), qMakePair(0.0, QString("fetching")));

        QByteArray got;
        QByteArray buffer(Kavo::ioBufferSize, '\0');
        for (;;) {
            const int n = reader.Read(reinterpret_cast<uint8_t *>(buffer.data()), buffer.size());
            if (n == AVERROR_EOF) break;
            QVERIFY(n > 0);
            got.append(buffer.left(n));
        }
        QCOMPARE(writer.appended.load(), 9);
        QCOMPARE(got.size(), clear.size());
        QVERIFY(got == clear);
        // Progress below 1 while waiting, each wait closed by (1, "").
        int waits = 0;
        for (const auto &[progress, text] : host.reports) {
            QVERIFY(progress >= 0 && progress <= 1);
            if (progress == 1.0) {
                QVERIFY(text.isEmpty());
                ++waits;
            } else {
                QCOMPARE(text, QString("fetching"));
            }
        }
        QVERIFY(waits >= 2);
    }

    // What ends a wait: a seek request (AVERROR(EAGAIN), nothing consumed),
    // a stop (EX 0), a fetcher error (EX with its code).
    void waitEnds_data() {
        QTest::addColumn<int>("cause");
        QTest::newRow("seek") << 0;
        QTest::newRow("stop") << 1;
        QTest::newRow("fetcher error") << 2;
    }
    void waitEnds() {
        QFETCH(int, cause);
        const QByteArray clear = Random(1 << 20, 14);
        const QByteArray file = FileBytes(3, clear);
        Write(file.left(Kavo::shortHeader + 1000));
        GrowingFetcher fetcher;
        TestHost host;
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, contentKey);
        reader.OpenMediaFile(Item(clear.size()));
        QCOMPARE(reader.Seek(0, AVSEEK_SIZE), int64_t(clear.size()));
        host.onLoading = [&](double progress) {
            if (progress >= 1.0) return;
            if (cause == 0)
                host.seek = true;
            else if (cause == 1)
                host.stop = true;
            else
                fetcher.error = 13;
        };
        QByteArray buffer(4096, '\0');
        auto *b = reinterpret_cast<uint8_t *>(buffer.data());
        if (cause == 0) {
            QCOMPARE(reader.Read(b, buffer.size()), AVERROR(EAGAIN));
            QCOMPARE(reader.Position(), int64_t(0));
            // Once the seek has run and the bytes are there, the same read
            // delivers the start of the payload.
            host.seek = false;
            host.onLoading = nullptr;
            fetcher.Append(file.mid(Kavo::shortHeader + 1000));
            QCOMPARE(reader.Read(b, buffer.size()), buffer.size());
            QCOMPARE(buffer, clear.left(buffer.size()));
        } else {
            ExpectEX([&] { reader.Read(b, buffer.size()); }, cause == 1 ? 0 : 13,
                     cause == 1 ? 0 : int(QFileDevice::NoError));
            QCOMPARE(reader.Position(), int64_t(0));
        }
    }

    // Waiting for the first bytes of a missing file: a stop or a fetcher
    // error ends it, and first bytes shorter than a header end with 12/99.
    void headerWaitEnds_data() {
        QTest::addColumn<int>("cause");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("detail");
        QTest::newRow("stop") << 0 << 0 << 0;
        QTest::newRow("fetcher error") << 1 << 583 << 0;
        QTest::newRow("first bytes too few") << 2 << 12 << 99;
    }
    void headerWaitEnds() {
        QFETCH(int, cause);
        QFETCH(int, code);
        QFETCH(int, detail);
        Write(QByteArray());
        GrowingFetcher fetcher;
        TestHost host;
        host.onLoading = [&](double) {
            if (cause == 0)
                host.stop = true;
            else if (cause == 1)
                fetcher.error = 583;
            else
                fetcher.Append(Header(3).left(100));
        };
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, contentKey);
        ExpectEX([&] { reader.OpenMediaFile(Item(1000)); }, code, detail);
    }

    // A failure raised in the read callback while FFmpeg opens the stream
    // reaches the caller as itself, not as FFmpeg's open failure.
    void failureCrossesFFmpeg() {
        const QByteArray clear = Random(1 << 20, 15);
        Write(FileBytes(3, clear).left(Kavo::shortHeader + 100));
        GrowingFetcher fetcher;
        TestHost host;
        host.onLoading = [&](double) { fetcher.error = 13; };
        MediaReader reader(fetcher, host);
        reader.SetCourse(course, folder, contentKey);
        reader.OpenMediaFile(Item(clear.size()));
        PacketStream stream(reader);
        ExpectEX([&] { stream.Open(); }, 13, int(QFileDevice::NoError));
    }
};

ORVELLA_SOUND_TEST_GUILESS_MAIN(TestMediaReader)
#include "test_media_reader.moc"
