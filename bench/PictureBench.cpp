// A picture bomb (a PNG of about 1 MB that claims 16384 × 16384 pixels and
// really holds them) and a large real picture (4096 × 4096) at each place
// the program shows a course picture: the service's check when pictures are
// fetched (activation, course opening), the course card (start), the
// picture view (course opening), the text page and the exam. Each place runs
// in a child process of its own; the figures are its peak memory over the
// same child doing nothing, and the longest gap between the ticks of a 5 ms
// timer on the GUI thread while the place shows the picture. The peer is
// the toolkit's own QPixmap::load of the same file. Run build/bench/picture-bench.

#include "CourseCard.h"
#include "LImage.h"
#include "MImage.h"
#include "MText.h"
#include "Pictures.h"
#include "Settings.h"
#include "WCourse.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <zlib.h>

namespace {
void Put32(QByteArray &out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.append(char(v >> (8 * i)));
}

void Chunk(QByteArray &out, const char *type, const QByteArray &data) {
    Put32(out, uint32_t(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    Put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()),
                              uInt(typed.size()))));
}

// A grey PNG of side × side pixels with some noise so that it is not all
// one value, compressed row by row.
QByteArray Png(int side, int noiseEvery) {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    Put32(header, uint32_t(side));
    Put32(header, uint32_t(side));
    header.append("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    Chunk(out, "IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray row(side + 1, '\0'), data, buffer(1 << 16, '\0');
    uint32_t seed = 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 1; x <= side; x += noiseEvery) {
            seed = seed * 1103515245 + 12345;
            row[x] = char(seed >> 24);
        }
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, y + 1 == side ? Z_FINISH : Z_NO_FLUSH);
            data.append(buffer.constData(), buffer.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    Chunk(out, "IDAT", data);
    Chunk(out, "IEND", QByteArray());
    return out;
}

long PeakKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Peak resident memory starts again from what is resident now.
void ResetPeak() {
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

long ResidentKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The child: shows the small picture "s.png" at the place first (fonts,
// style and window are then made), then the picture "p.png" of folder/data;
// prints the peak memory over what was resident before, and the longest
// stall in milliseconds, both from the second picture on.
int Child(const QString &place, const QString &folder) {
    const QString data = folder + "/data";
    std::unique_ptr<QWidget> shown;
    qint64 longest = 0;
    bool measuring = false;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (measuring) longest = qMax(longest, now - last);
        last = now;
    });
    tick.start(5);
    auto *view = new MImage;
    auto *page = new MText;
    const std::function<void(const QString &)> act = [&](const QString &name) {
        const QString path = data + "/" + name;
        if (place == "check") {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            Pictures::Acceptable(file.readAll());
        } else if (place == "card") {
            CourseCard row;
            row.lid = QByteArray(12, 'l');
            row.cid = QByteArray(12, 'c');
            row.path = folder;
            row.info = QJsonObject{{"name", "Course"}, {"img", name}};
            shown = std::make_unique<WCourse>(row);
        } else if (place == "view") {
            view->SetFolder(data);
            view->resize(1200, 800);
            view->SetImage(name);
            view->show();
        } else if (place == "page") {
            page->SetFolder(data);
            page->resize(900, 700);
            page->Show("Page", "<p>Text</p><p><img src='/img/" + name + "'></p>");
            page->show();
        } else if (place == "exam") {
            shown = std::make_unique<LImage>(path);
            shown->resize(600, 400);
        } else if (place == "peer") {
            QPixmap pixmap;
            pixmap.load(path);
        }
        if (shown) shown->show();
    };
    long before = 0;
    QTimer::singleShot(100, [&] { act("s.png"); });
    QTimer::singleShot(1000, [&] {
        ResetPeak();
        before = ResidentKiB();
        last = clock.elapsed();
        measuring = true;
        act("p.png");
    });
    QTimer::singleShot(3500, [&] {
        QThreadPool::globalInstance()->waitForDone();
        qApp->quit();
    });
    qApp->exec();
    std::printf("%ld %lld\n", PeakKiB() - before, longest);
    delete view;
    delete page;
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Settings::Install(new Settings);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--place") return Child(args[2], args[3]);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("data"));
    QFile small(dir.filePath("data/s.png"));
    small.open(QIODevice::WriteOnly);
    small.write(Png(64, 1));
    small.close();
    const struct {
        const char *name;
        QByteArray bytes;
    } pictures[] = {{"small 64 x 64", Png(64, 1)},
                    {"bomb 16384 x 16384", Png(16384, 512)},
                    {"large 4096 x 4096", Png(4096, 3)}};
    const char *places[][2] = {
        {"check", "picture check (activation, course opening)"},
        {"card", "course card (start)"},
        {"view", "picture view (course opening)"},
        {"page", "text page"},
        {"exam", "exam picture"},
        {"peer", "peer: QPixmap::load on the GUI thread"},
    };
    for (const auto &picture : pictures) {
        QFile file(dir.filePath("data/p.png"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(picture.bytes);
        file.close();
        std::printf("%s, %.2f MB file:\n", picture.name, picture.bytes.size() / 1e6);
        for (const auto &place : places) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(app.applicationFilePath(), {"--place", place[0], dir.path()});
            child.waitForFinished(-1);
            const QList<QByteArray> answer = child.readAllStandardOutput().trimmed().split(' ');
            std::printf("  %-46s peak +%7.1f MB, longest GUI stall %6lld ms\n", place[1],
                        answer.value(0).toLong() / 1024.0, answer.value(1).toLongLong());
        }
    }
    return 0;
}
