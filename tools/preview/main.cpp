// orvella-preview: plays one media file in a 900 x 600 window through the
// program's own playback engine, inside the player area with its bars, for
// publishers checking their files and for our benchmarks.
//
//   orvella-preview --course HEX [--key HEX] [--gpu] [--bare] [--quit-at-end] [--stats]
//                   FILE.kavo
//
// Keys: space pauses and plays, left and right arrows seek ten seconds,
// [ and ] lower and raise the speed, up and down the volume. --bare shows the
// surface alone (the benchmarks measure the engine that way).

#include "BButton.h"
#include "CommandLine.h"
#include "Decoder.h"
#include "ErrorCatalogue.h"
#include "Items.h"
#include "Kavo.h"
#include "LTime.h"
#include "MVideo.h"
#include "MVideoC.h"
#include "MVideoG.h"
#include "Player.h"
#include "PlayerKeys.h"
#include "Settings.h"
#include "SoundOutput.h"
#include "Startup.h"
#include "WFoot.h"
#include "WGain.h"
#include "WHead.h"
#include "WMain.h"
#include "WRate.h"
#include "WSlider.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

namespace {
constexpr int windowWidth = 900;
constexpr int windowHeight = 600;

// What --stats prints when the window closes.
struct Stats {
    QElapsedTimer clock; // from the Play call
    // Milliseconds from clock start to the first Paint; it stays -1 until a picture arrives.
    qint64 firstPicture = -1;
    int pictures = 0;
    // The probe adds offsets from the player thread while Print reads them, so both take this
    // lock.
    QMutex lock; // offsets come from the player thread
    std::vector<double> offsets;

    void Print() {
        QMutexLocker locked(&lock);
        std::sort(offsets.begin(), offsets.end());
        // Picks by sorted index q × (n − 1), truncated: with 11 offsets the median is index 5 and
        // p90 is index 9. Offsets are stored in seconds and printed in milliseconds; with no
        // samples every figure reads 0.
        const auto at = [&](double q) {
            return offsets.empty() ? 0.0 : offsets[size_t(q * (offsets.size() - 1))] * 1000;
        };
        std::printf("first_picture_ms %lld\npictures %d\noffset_samples %zu\n"
                    "offset_median_ms %.1f\noffset_p10_ms %.1f\noffset_p90_ms %.1f\n",
                    firstPicture, pictures, offsets.size(), at(0.5), at(0.1), at(0.9));
        std::fflush(stdout);
    }
};

// What main drives: the player area with its bars, or the bare surface.
class View {
public:
    // main connects the decoder's signals once, to this interface, and either view receives them.
    // The empty defaults let Bare ignore the calls it has no bars for.
    virtual ~View() = default;
    virtual QWidget *Widget() = 0;
    virtual void Started(int width, int height) = 0;
    virtual void State(Decoder::State) {}
    virtual void Position(int seconds) = 0;
    virtual void Downloading(int) {}
    virtual void Picture(AVFrame *frame) = 0;
    virtual void Loading(double, const QString &) {}
    virtual void Silent() {}
    virtual void Release() = 0;
};

// --bare: the engine's surface alone in the window, at the video's aspect
// ratio, as the benchmarks measure the engine without the bars.
class Bare : public QWidget, public View {
public:
    // The surface reads Settings::Instance, so Play installs the settings before it creates this
    // view.
    Bare(Decoder &engine, bool gpu) : decoder(engine) {
        setWindowTitle("orvella-preview");
        setStyleSheet("background: black;");
        resize(windowWidth, windowHeight);
        if (gpu)
            surface = new MVideoG(Settings::Instance().vquality, this);
        else
            surface = new MVideoC(this);
    }
    QWidget *Widget() override { return this; }
    // The video size is stored so that Layout can keep the picture's aspect ratio from now on.
    void Started(int width, int height) override {
        videoSize = QSize(width, height);
        surface->Reset(width, height);
        Layout();
    }
    void Position(int seconds) override { position = seconds; }
    void Picture(AVFrame *frame) override { surface->SetFrame(frame); }
    void Release() override { surface->SetFrame(nullptr); }

protected:
    void resizeEvent(QResizeEvent *) override { Layout(); }
    void keyPressEvent(QKeyEvent *event) override {
        switch (ActionForKey(event->key())) {
        case PlayerAction::PlayPause:
            decoder.SetPlaying(-1);
            break;
        case PlayerAction::Back:
            // Seeking back stops at 0; seeking forward is not capped here.
            decoder.Seek(std::max(position - 10, 0), 1);
            break;
        case PlayerAction::Forward:
            decoder.Seek(position + 10, 16);
            break;
        case PlayerAction::Slower:
            // The speed moves in 0.25 steps between 0.5 and 2.0: from 1.0, two presses reach 0.5
            // and later presses leave it there.
            rate = std::max(0.5, rate - 0.25);
            decoder.SetRate(rate);
            break;
        case PlayerAction::Faster:
            rate = std::min(2.0, rate + 0.25);
            decoder.SetRate(rate);
            break;
        // Volume and the other keys have no case in the bare view, so they go to QWidget.
        default:
            QWidget::keyPressEvent(event);
        }
    }

private:
    void Layout() {
        QSize box = size();
        // Until Started, videoSize is the invalid (-1, -1), so the surface fills the window. A
        // 1280×720 video in 900×600 becomes 900×506, placed 47 pixels from the top.
        if (videoSize.width() > 0) box = videoSize.scaled(size(), Qt::KeepAspectRatio);
        surface->SetGeometry(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2),
                             box);
        const qreal ratio = devicePixelRatioF();
        // The decoder is told the size in device pixels: at a ratio of 2, the 900×506 box becomes
        // 1800×1012.
        decoder.SetSize(qRound(box.width() * ratio), qRound(box.height() * ratio));
    }

    // The decoder is declared before the view in Play, so it outlives this reference.
    Decoder &decoder;
    // Parented to this widget, so Qt deletes it along with the window.
    MVideo *surface;
    QSize videoSize;
    int position = 0;
    double rate = 1.0;
};

// The file inside the program's own player area, with its bars and
// controls wired to the decoder as the main window wires them.
class Window : public QWidget, public View {
public:
    Window(Decoder &engine, const MediaEntry &item) : decoder(engine), row(item) {
        setWindowTitle("orvella-preview");
        setObjectName("preview");
        setStyleSheet("#preview {background: #000}");
        resize(windowWidth, windowHeight);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new WMain(this);
        layout->addWidget(area);
        // Build comes first because the calls that follow use the area's parts.
        area->Build();
        const Settings &settings = Settings::Instance();
        area->SetVideoSettings(settings.vgpu, settings.vhwd, settings.vquality);
        area->OpenCourse(QString(), QString()); // makes the surface "vgpu" asks for
        area->SetSideOpen(false);
        // The filter lets this window see the area's hover and resize events.
        area->installEventFilter(this);

        WFoot *foot = area->Foot();
        foot->side->hide(); // no side bar here
        connect(foot->play, &QPushButton::clicked, this, [this] { Play(-1); });
        connect(foot->seek, &QSlider::valueChanged, this,
                [this](int value) { this->decoder.Seek(value, 0); });
        connect(foot->gain->Slider(), &QSlider::valueChanged, this,
                [this](int value) { this->decoder.SetVolume(value); });
        // The slider value is mapped both to the decoder's speed and to the label's text, so the
        // two always match.
        connect(foot->rate->Slider(), &QSlider::valueChanged, this, [this](int value) {
            this->decoder.SetRate(WRate::Speed(value));
            area->Foot()->rate->Label()->setText(WRate::Text(value));
        });
        WHead *head = area->Head();
        connect(head->min, &QPushButton::clicked, this, &QWidget::showMinimized);
        connect(head->max, &QPushButton::clicked, this, &QWidget::showMaximized);
        connect(head->norm, &QPushButton::clicked, this, &QWidget::showNormal);
        connect(head->full, &QPushButton::clicked, this, &QWidget::showFullScreen);
        connect(head->close, &QPushButton::clicked, this, &QWidget::close);
        // Each tick hides the bars while playing; hovering, keys and window-state changes show
        // them again.
        startTimer(1000, Qt::CoarseTimer);
    }

    QWidget *Widget() override { return this; }
    void Started(int width, int height) override { area->OnStarted(row, width, height); }
    void Picture(AVFrame *frame) override { area->OnPaint(frame); }
    void Loading(double progress, const QString &text) override { area->OnLoading(progress, text); }
    void Silent() override { area->OnSilent(); }
    void Release() override { area->Surface()->SetFrame(nullptr); }
    // A whole local file reports its full length once it has started.
    void Downloading(int seconds) override {
        WFoot *foot = area->Foot();
        if (seconds > row.duration) {
            row.duration = seconds;
            const QSignalBlocker block(foot->seek);
            foot->seek->setMaximum(seconds);
            foot->time->SetDuration(seconds);
        }
        foot->seek->SetAvailable(seconds);
    }
    void State(Decoder::State state) override {
        // The same flag drives both the foot's play button and timerEvent's hiding of the bars.
        playing = state == Decoder::Opening;
        area->Foot()->SetPlaying(playing);
    }
    void Position(int seconds) override {
        position = seconds;
        area->Foot()->SetPosition(seconds);
    }

    WMain *area;
    int position = 0;

protected:
    // Returning false means the area still receives every event it watches.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == area && event->type() == QEvent::HoverMove) area->ShowBars(true);
        if (watched == area && event->type() == QEvent::Resize) {
            const qreal ratio = devicePixelRatioF();
            // The area's size, not the window's, is sent in device pixels, because the area holds
            // the surface.
            decoder.SetSize(qRound(area->width() * ratio), qRound(area->height() * ratio));
        }
        return false;
    }

    void timerEvent(QTimerEvent *) override {
        if (playing) area->ShowBars(false);
    }

    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::WindowStateChange) {
            area->Head()->SetWindowState(isMaximized(), isFullScreen());
            area->ShowBars(true);
        }
        QWidget::changeEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override {
        area->ShowBars(true);
        switch (ActionForKey(event->key())) {
        case PlayerAction::ToggleFullScreen:
            if (isFullScreen())
                showNormal();
            else
                showFullScreen();
            break;
        case PlayerAction::LeaveFullScreen:
            if (isFullScreen()) showNormal();
            break;
        case PlayerAction::PlayPause:
            Play(-1);
            break;
        case PlayerAction::Back:
            decoder.Seek(std::max(position - 10, 0), 1);
            break;
        case PlayerAction::Forward:
            decoder.Seek(position + 10, 16);
            break;
        case PlayerAction::Slower:
            // Speed and volume go through the foot's controls, so their sliders' valueChanged
            // handlers reach the decoder and keep the label in step.
            area->Foot()->rate->SetValue(-1, true);
            break;
        case PlayerAction::Faster:
            area->Foot()->rate->SetValue(1, true);
            break;
        case PlayerAction::NormalSpeed:
            area->Foot()->rate->SetValue(WRate::normal, false);
            break;
        case PlayerAction::Louder:
            area->Foot()->gain->SetValue(1, true);
            break;
        case PlayerAction::Quieter:
            area->Foot()->gain->SetValue(-1, true);
            break;
        // Captions fall through to None, and both go to QWidget.
        case PlayerAction::ToggleCaptions: // one file, no captions
        case PlayerAction::None:
            QWidget::keyPressEvent(event);
        }
    }

private:
    void Play(int mode) {
        // The state the decoder returns, not the requested mode, decides what the foot shows.
        playing = decoder.SetPlaying(mode);
        area->Foot()->SetPlaying(playing);
        area->ShowBars(true);
    }

    Decoder &decoder;
    MediaEntry row;
    bool playing = false;
};

// The item a lone file stands for: its id from the name, its payload size
// from the file's length less its header, the file's name as its title.
bool ItemOf(const QString &path, MediaEntry &item, bool &low) {
    const QFileInfo info(path);
    const QRegularExpression name(MediaFiles::namePattern);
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
    item.name = info.fileName();
    return true;
}
// An error in the catalogue's words, its numbers, and what a publisher can
// do about it where the numbers tell.
QString Words(int code, int detail, const QString &text) {
    QString hint;
    if (code == 15)
        hint = "the file belongs to another course or item (check --course), or its header is "
               "damaged";
    else if ((code == 602 || code == 603) && detail == AVERROR_INVALIDDATA)
        hint = "the payload does not read as a packet stream: a wrong --key, or a damaged file";
    else if (code == 11 || code == 12)
        hint = "the file cannot be read";
    QString line = DescribeError(code, detail, text).message;
    line += QString(" (error %1, %2)").arg(code).arg(detail);
    if (code >= 600 && detail < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(detail, reason, sizeof reason);
        line += QString(" ") + reason;
    }
    return hint.isEmpty() ? line : line + ": " + hint;
}
// Declared here so main can call it; it is defined after main in the same namespace.
int Play(int argc, char **argv, const QCommandLineParser &parser);
} // namespace

int main(int argc, char **argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Plays one media file through the playback engine.");
    CommandLine::Prepare(parser, true);
    parser.addPositionalArgument("FILE.kavo", "The media file.");
    parser.addOptions({{"course", "Course id, 24 hexadecimal digits.", "HEX"},
                       {"key", "Content key, 62 hexadecimal digits (versions 1 and 2).", "HEX"},
                       {"gpu", "Show the pictures through the OpenGL surface."},
                       {"quit-at-end", "Quit when the file has played to its end."},
                       {"stats", "Print start-up and audio/video offset figures at the end."},
                       {"bare", "The surface alone, without the player area's bars."}});
    {
        // Read before the window system is touched: --help needs no display.
        int lineCount = argc;
        // This short-lived application only parses the line, so --help and errors need no display.
        // It is destroyed at the end of the block, before Play creates the QApplication. It gets a
        // copy of argc because it takes the count by reference.
        QCoreApplication line(lineCount, argv);
        if (const auto status = CommandLine::Handle(parser, line.arguments())) return *status;
        if (parser.positionalArguments().size() != 1)
            return CommandLine::Refuse(parser, "exactly one media file is needed");
        if (!parser.isSet("course")) return CommandLine::Refuse(parser, "--course is needed");
    }
    SoundOutput::LeaveProcess(Play(argc, argv, parser));
}

namespace {
int Play(int argc, char **argv, const QCommandLineParser &parser) {
    // The software route never draws with OpenGL: without --gpu the X
    // platform does not load a GL driver it would not use (tens of MiB).
    const bool gpu = parser.isSet("gpu");
    // The variable is set only when the user has not set it, and it must be set before
    // QApplication is constructed, which is when the platform plugin reads it.
    if (!gpu && qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    const bool bare = parser.isSet("bare");
    QApplication app(argc, argv);
    // The bare view draws no bars, so it skips the fonts and the theme.
    if (!bare) Startup::SetUpApplication(app); // fonts and the theme the bars are drawn with

    const QString path = parser.positionalArguments().first();
    MediaEntry item;
    bool low = false;
    if (!ItemOf(path, item, low)) {
        std::fprintf(stderr, "orvella-preview: %s is not a readable media file\n",
                     qPrintable(path));
        return 1;
    }

    // Errors in the catalogue's English words.
    QTranslator catalogue;
    // The catalogue must be installed before any error is described, so that DescribeError's words
    // come out in English.
    Startup::InstallCatalogue(catalogue, "English");

    // A tool has no store: the defaults stand, but for the route, which
    // the player area's surface reads from the settings too.
    auto *settings = new Settings;
    // Installed before either view is built, because both read Settings::Instance while they are
    // constructed.
    Settings::Install(settings);
    settings->vgpu = parser.isSet("gpu");
    PlaybackOptions options;
    options.gpu = parser.isSet("gpu");
    options.low = low;

    // Declared before the view, so the view, which holds a reference to the decoder, is destroyed
    // first.
    Decoder decoder;
    std::unique_ptr<View> view;
    if (bare)
        view = std::make_unique<Bare>(decoder, options.gpu);
    else
        view = std::make_unique<Window>(decoder, item);
    View &window = *view;
    QWidget *const widget = window.Widget();
    Stats stats;
    const bool wantStats = parser.isSet("stats");
    if (wantStats)
        decoder.Clock().probe = [&stats](double picture, double heard) {
            if (picture < 0 || heard < 0) return;
            QMutexLocker locked(&stats.lock);
            stats.offsets.push_back(picture - heard);
        };

    // Stays 0 unless the Error handler runs; Play returns it after the event loop ends.
    int status = 0;
    // Every handler uses the widget as its context, so it runs in the widget's thread and is
    // dropped if the widget goes away.
    QObject::connect(
        &decoder, &Decoder::Started, widget,
        [&](const QByteArray &, int width, int height) { window.Started(width, height); });
    QObject::connect(&decoder, &Decoder::Paint, widget, [&](AVFrame *frame) {
        // Only the first Paint sets the start-up figure; every Paint adds one to the picture
        // count.
        if (stats.firstPicture < 0) stats.firstPicture = stats.clock.elapsed();
        ++stats.pictures;
        window.Picture(frame);
    });
    QObject::connect(&decoder, &Decoder::Playing, widget,
                     [&](int position, bool) { window.Position(position); });
    QObject::connect(&decoder, &Decoder::StateChanged, widget, [&](Decoder::State state) {
        window.State(state);
        if (state == Decoder::Ended && parser.isSet("quit-at-end")) app.quit();
    });
    QObject::connect(&decoder, &Decoder::Silent, widget, [&] {
        std::fprintf(stderr, "orvella-preview: no sound device, playing without sound\n");
        window.Silent();
    });
    QObject::connect(&decoder, &Decoder::Downloading, widget,
                     [&](int seconds) { window.Downloading(seconds); });
    QObject::connect(&decoder, &Decoder::Loading, widget,
                     [&](double progress, const QString &text) { window.Loading(progress, text); });
    // The first error ends the run with status 1, after its line is printed.
    QObject::connect(
        &decoder, &Decoder::Error, widget, [&](int code, int detail, const QString &text) {
            std::fprintf(stderr, "orvella-preview: %s\n", qPrintable(Words(code, detail, text)));
            status = 1;
            app.quit();
        });

    // The hex is decoded here without being checked; a missing --key yields an empty key, and the
    // item is looked for in the file's folder.
    decoder.SetCourse(QByteArray::fromHex(parser.value("course").toLatin1()),
                      QFileInfo(path).absolutePath(), QString(),
                      QByteArray::fromHex(parser.value("key").toLatin1()));
    widget->show();
    // The clock starts just before playback is requested, so first_picture_ms counts opening,
    // decoding and the first paint.
    stats.clock.start();
    window.Loading(0, QString()); // as opening a row does
    decoder.Play(item, options);
    app.exec();
    // After the loop, the decoder is stopped before the view lets go of its frame, and the stats
    // are printed last, once no probe call can add offsets.
    decoder.Stop(true);
    window.Release();
    if (wantStats) stats.Print();
    return status;
}
} // namespace
