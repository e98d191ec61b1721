// orvella-preview: plays one media file in a 900 x 600 window through the
// program's own playback engine and surfaces, for publishers checking their
// files and for our benchmarks.
//
//   orvella-preview --course HEX [--key HEX] [--gpu] [--quit-at-end] [--stats] FILE.kavo
//
// Keys: space pauses and plays, left and right arrows seek ten seconds,
// [ and ] lower and raise the speed.

#include "Decoder.h"
#include "Kavo.h"
#include "MVideoC.h"
#include "MVideoG.h"
#include "Player.h"
#include "Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr int windowWidth = 900;
constexpr int windowHeight = 600;
constexpr double minRate = 0.5;
constexpr double maxRate = 2.0;
constexpr double rateStep = 0.25;

// What --stats prints when the window closes.
struct Stats {
    QElapsedTimer clock; // from the Play call
    qint64 firstPicture = -1;
    int pictures = 0;
    QMutex lock; // offsets come from the player thread
    std::vector<double> offsets;

    void Print() {
        QMutexLocker locked(&lock);
        std::sort(offsets.begin(), offsets.end());
        const auto at = [&](double q) {
            return offsets.empty() ? 0.0 : offsets[size_t(q * (offsets.size() - 1))] * 1000;
        };
        std::printf("first_picture_ms %lld\npictures %d\noffset_samples %zu\n"
                    "offset_median_ms %.1f\noffset_p10_ms %.1f\noffset_p90_ms %.1f\n",
                    firstPicture, pictures, offsets.size(), at(0.5), at(0.1), at(0.9));
        std::fflush(stdout);
    }
};

class Window : public QWidget {
public:
    Window(Decoder &decoder, bool gpu) : decoder(decoder) {
        setWindowTitle("orvella-preview");
        setStyleSheet("background: black;");
        resize(windowWidth, windowHeight);
        if (gpu)
            surface = new MVideoG(this);
        else
            surface = new MVideoC(this);
        widget = dynamic_cast<QWidget *>(surface);
    }

    void Started(int width, int height) {
        videoSize = QSize(width, height);
        surface->Reset(width, height);
        Layout();
    }
    MVideo *surface;
    QWidget *widget;
    int position = 0;

protected:
    void resizeEvent(QResizeEvent *) override { Layout(); }

    void keyPressEvent(QKeyEvent *event) override {
        switch (event->key()) {
        case Qt::Key_Space:
            decoder.SetPlaying(-1);
            break;
        case Qt::Key_Left:
            decoder.Seek(std::max(position - 10, 0), 1);
            break;
        case Qt::Key_Right:
            decoder.Seek(position + 10, 16);
            break;
        case Qt::Key_BracketLeft:
            rate = std::max(minRate, rate - rateStep);
            decoder.SetRate(rate);
            break;
        case Qt::Key_BracketRight:
            rate = std::min(maxRate, rate + rateStep);
            decoder.SetRate(rate);
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

private:
    // The surface at the video's aspect ratio, centred; the software route
    // scales to this size in device pixels.
    void Layout() {
        QSize box = size();
        if (videoSize.width() > 0) box = videoSize.scaled(size(), Qt::KeepAspectRatio);
        const QPoint at((width() - box.width()) / 2, (height() - box.height()) / 2);
        surface->SetGeometry(at, box);
        const qreal ratio = devicePixelRatioF();
        decoder.SetSize(int(box.width() * ratio), int(box.height() * ratio));
    }

    Decoder &decoder;
    QSize videoSize;
    double rate = 1.0;
};

// The item a lone file stands for: its id from the name, its payload size
// from the file's length less its header.
bool ItemOf(const QString &path, MediaItem &item, bool &low) {
    const QFileInfo info(path);
    const QRegularExpression name("^([0-9a-f]{24})(L?)\\.kavo$");
    const auto match = name.match(info.fileName());
    if (!match.hasMatch()) return false;
    QFile file(path);
    char version = 0;
    if (!file.open(QIODevice::ReadOnly) || file.read(&version, 1) != 1) return false;
    const int header = Kavo::HeaderLength(uint8_t(version));
    if (header < 0) return false;
    low = !match.captured(2).isEmpty();
    item.id = QByteArray::fromHex(match.captured(1).toLatin1());
    item.size[low ? 1 : 0] = info.size() - header;
    return true;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument("file", "the media file (.kavo)");
    parser.addOptions({{"course", "course id, 24 hexadecimal digits", "hex"},
                       {"key", "content key, 62 hexadecimal digits (versions 1 and 2)", "hex"},
                       {"gpu", "show the pictures through the OpenGL surface"},
                       {"quit-at-end", "quit when the file has played to its end"},
                       {"stats", "print start-up and audio/video offset figures at the end"}});
    parser.addHelpOption();
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || !parser.isSet("course")) parser.showHelp(1);

    const QString path = parser.positionalArguments().first();
    MediaItem item;
    bool low = false;
    if (!ItemOf(path, item, low)) {
        std::fprintf(stderr, "orvella-preview: %s is not a readable media file\n",
                     qPrintable(path));
        return 1;
    }

    // A tool has no database: the defaults stand, but for the route.
    auto *settings = new Settings;
    Settings::Install(settings);
    settings->vgpu = parser.isSet("gpu");
    settings->vlow = low;
    settings->pcont = false;

    Decoder decoder;
    Window window(decoder, parser.isSet("gpu"));
    Stats stats;
    const bool wantStats = parser.isSet("stats");
    if (wantStats)
        decoder.Clock().probe = [&stats](double picture, double heard) {
            if (picture < 0 || heard < 0) return;
            QMutexLocker locked(&stats.lock);
            stats.offsets.push_back(picture - heard);
        };

    int status = 0;
    QObject::connect(&decoder, &Decoder::Started, &window,
                     [&](WMedia *, int width, int height) { window.Started(width, height); });
    QObject::connect(&decoder, &Decoder::Paint, &window, [&](AVFrame *frame) {
        if (stats.firstPicture < 0) stats.firstPicture = stats.clock.elapsed();
        ++stats.pictures;
        window.surface->SetFrame(frame);
    });
    QObject::connect(&decoder, &Decoder::Playing, &window, [&](int position, bool) {
        if (position >= 0)
            window.position = position;
        else if (position == -2 && parser.isSet("quit-at-end"))
            app.quit();
    });
    QObject::connect(&decoder, &Decoder::Error, &window,
                     [&](int code, int detail, const QString &text) {
                         std::fprintf(stderr, "orvella-preview: error %d (%d) %s\n", code, detail,
                                      qPrintable(text));
                         status = 1;
                         app.quit();
                     });

    decoder.SetCourse(QByteArray::fromHex(parser.value("course").toLatin1()),
                      QFileInfo(path).absolutePath(), QString(),
                      QByteArray::fromHex(parser.value("key").toLatin1()));
    window.show();
    stats.clock.start();
    decoder.Play(item);
    app.exec();
    decoder.Stop(true);
    window.surface->SetFrame(nullptr);
    if (wantStats) stats.Print();
    return status;
}
