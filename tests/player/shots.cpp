// Pictures of the player area in its main states, for looking at by eye:
//   player_shots OUTPUT_FOLDER
// Run under an X server. The pictures on the surface are a made test
// pattern handed to the area as the decoder would hand them.

#include "BButton.h"
#include "Items.h"
#include "LTime.h"
#include "Profile.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "Theme.h"
#include "WFoot.h"
#include "WMain.h"
#include "WSPane.h"
#include "WSide.h"
#include "WSlider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
// Colour bars over a grey ramp, with a circle that shows any distortion.
AVFrame *Pattern(int width, int height) {
    // Pattern: the buffer is allocated at the default alignment, and the QImage paints straight
    // into frame->data[0], using linesize as its stride since rows may be padded. The caller
    // receives the frame.
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_RGB32;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    QImage image(frame->data[0], width, height, frame->linesize[0], QImage::Format_RGB32);
    QPainter p(&image);
    const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                           Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    for (int i = 0; i < 8; ++i)
        p.fillRect(i * width / 8, 0, width / 8 + 1, height * 2 / 3, bars[i]);
    QLinearGradient ramp(0, 0, width, 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    // The ramp fills the bottom third, 240 rows from 480 at 720 high.
    p.fillRect(0, height * 2 / 3, width, height / 3, ramp);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 6));
    // A circle of radius height/3, for example 240 at (640, 360), shows any stretching as an
    // ellipse. The text gives the frame size, such as "1280 x 720".
    p.drawEllipse(QPoint(width / 2, height / 2), height / 3, height / 3);
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter,
               QString("%1 x %2").arg(width).arg(height));
    return frame;
}

// DemoPane: a side pane of three labels named "name" in a scroll area, under a title.
class DemoPane : public WSPane {
public:
    DemoPane() {
        Title()->setText(QString::fromUtf8("\u062F\u0648\u0631\u0647\u200C\u0647\u0627"));
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        for (const char *name :
             {"\u200F\u0622\u0634\u0646\u0627\u06CC\u06CC \u0628\u0627 "
              "\u067E\u0627\u06CC\u062A\u0648\u0646",
              "\u200F\u0637\u0631\u0627\u062D\u06CC \u0648\u0628",
              "\u200F\u0639\u06A9\u0627\u0633\u06CC \u062F\u06CC\u062C\u06CC\u062A\u0627\u0644"}) {
            auto *label = new QLabel(QString::fromUtf8(name));
            label->setObjectName("name");
            column->addWidget(label);
        }
        column->addStretch();
        Scroll()->setWidget(list);
    }

protected:
    // The demo pane has nothing to search, so a search does nothing.
    void Search(const QString &) override {}
};

// Scene: a black window whose 1-pixel margins and spacing leave black lines around the area and
// the side pane. The window is widened by 351 when a side pane is added.
struct Scene {
    QWidget window;
    WMain *area;
    MediaEntry item;

    explicit Scene(bool withSide) {
        window.setObjectName("Win");
        window.setStyleSheet("#Win {background: #000}");
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(1);
        area = new WMain(&window);
        layout->addWidget(area);
        if (withSide) {
            auto *side = new WSide(&window);
            side->setStyleSheet("WSide {background: #39393b}");
            auto *pane = new DemoPane;
            side->AddPane(pane);
            side->ShowPane(pane);
            layout->addWidget(side);
            window.resize(900 + 351, 508);
        } else {
            window.resize(902, 508);
        }
        window.show();
        area->Build();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    void Play(const QString &name, const QStringList &chapters) {
        item.name = name;
        item.duration = 300;
        // chapters must hold at least three entries; the marks fall at 0, 60 and 150 within a
        // duration of 300.
        item.marks = {{chapters[0], 0}, {chapters[1], 60}, {chapters[2], 150}};
        area->OpenCourse("course.jpg", QDir::tempPath());
        area->OnLoading(0, QString());
        // The area is led through opening, loading, start at 1280x720 and one painted frame, then
        // the foot shows 200 available, position 95 and playing.
        area->OnStarted(item, 1280, 720);
        area->OnPaint(Pattern(1280, 720));
        area->Foot()->seek->SetAvailable(200);
        area->Foot()->SetPosition(95);
        area->Foot()->SetPlaying(true);
    }

    void Save(const QString &path) {
        // Processing events first lets pending updates land before the grab; the saved path is
        // printed to stdout.
        QApplication::processEvents();
        window.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }
};
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Exactly one argument, the output folder, is needed; the exit code is 1 without it or when
    // the store fails, and 2 when a translation fails to load.
    if (argc != 2) return 1;
    const QDir out(argv[1]);
    QDir().mkpath(out.path());
    for (const char *font : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"})
        QFontDatabase::addApplicationFont(font);
    QApplication::setApplicationName("Orvella");
    QApplication::setApplicationVersion("5.3.3.33");
    app.setStyleSheet(Theme());

    TempDataDir data;
    if (!OpenStore()) return 1;
    auto *settings = new Settings;
    Settings::Install(settings);
    // The settings flag and the application direction are set together before the first scene is
    // built.
    settings->ltr = true;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    Profile::SetHelpBase("English");

    QTranslator english;
    if (!english.load(":/qm/English")) return 2;
    app.installTranslator(&english);
    {
        Scene scene(false);
        scene.Play("Python from scratch: variables and types",
                   {"Opening", "Setting up", "First program"});
        scene.Save(out.filePath("area-playing.png"));
        scene.area->OnSilent();
        scene.Save(out.filePath("area-no-sound.png"));
        for (int i = 0; i < 3; ++i)
            scene.area->ShowBars(false);
        scene.Save(out.filePath("area-faded.png"));
        scene.area->ShowBars(true);
        scene.area->HideAll();
        scene.area->OnLoading(0.42, "Waiting for the content host");
        QTest::qWait(400); // let the arc turn a little; nothing is measured
        scene.Save(out.filePath("area-loading-42.png"));
        scene.area->ShowError(15, 0, QString());
        scene.Save(out.filePath("area-error-15.png"));
        scene.area->ShowLogo();
        scene.Save(out.filePath("area-logo.png"));
    }

    QTranslator farsi;
    if (!farsi.load(":/qm/Farsi")) return 2;
    // The English translator is swapped for the Farsi one and both directions are flipped before
    // the second scene is built, so its widgets start out right-to-left.
    app.removeTranslator(&english);
    app.installTranslator(&farsi);
    settings->ltr = false;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    {
        Scene scene(true);
        scene.Play(QString::fromUtf8("\u0622\u0634\u0646\u0627\u06CC\u06CC \u0628\u0627 "
                                     "\u0645\u062A\u063A\u06CC\u0631\u0647\u0627 \u0648 "
                                     "\u0646\u0648\u0639\u200C\u0647\u0627"),
                   {QString::fromUtf8("\u0645\u0642\u062F\u0645\u0647"),
                    QString::fromUtf8("\u0646\u0635\u0628 \u0627\u0628\u0632\u0627\u0631"),
                    QString::fromUtf8("\u0627\u0648\u0644\u06CC\u0646 "
                                      "\u0628\u0631\u0646\u0627\u0645\u0647")});
        scene.area->SetSideOpen(true);
        scene.Save(out.filePath("area-rtl-playing.png"));
        scene.area->OnSilent();
        scene.Save(out.filePath("area-rtl-no-sound.png"));
        scene.area->HideAll();
        // The error is shown after a loading state, so this shot shows the error as it follows
        // loading.
        scene.area->OnLoading(0.42, QString());
        scene.area->ShowError(3, 7, QString());
        scene.Save(out.filePath("area-rtl-error-3.png"));
    }
    return 0;
}
