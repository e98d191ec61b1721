/*
 * Qt Test cases for the player area (WMain) inside an 800×450 host window, checked through its
 * visible parts, geometry, cursor and emitted signals. Each test gets a fresh window and area from
 * init(), which cleanup() deletes. The temporary data folder, store, settings and sample lesson
 * item come from initTestCase() and are shared by all tests. Most tests go through Start(), which
 * drives the area the way playback would: open a course, report loading, then report the started
 * item with its picture size. They then feed frames, idle ticks (ShowBars), pointer moves or
 * clicks, and compare the results with fixed numbers.
 */
#include "BButton.h"
#include "BLoad.h"
#include "ExamItem.h"
#include "Items.h"
#include "LTime.h"
#include "MError.h"
#include "MExam.h"
#include "MImage.h"
#include "MLoad.h"
#include "MNext.h"
#include "MText.h"
#include "MVideo.h"
#include "Profile.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "WFoot.h"
#include "WGain.h"
#include "WHead.h"
#include "WLogo.h"
#include "WMain.h"
#include "WQuestion.h"
#include "WRate.h"
#include "WSlider.h"

#include "UrlSink.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

namespace {
// Renders an icon at a square size in one fixed pixel format, so two icons can be compared pixel
// by pixel with QCOMPARE on the images.
QImage Render(const QIcon &icon, int size) {
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Allocates an RGB32 frame of the given size with its own pixel buffer. The caller owns it until
// it is handed to the area's OnPaint.
AVFrame *Frame(int width, int height) {
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_RGB32;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    return frame;
}

} // namespace

// Fixture for WMain. The window and area exist only between init() and cleanup(), while data and
// item live for the whole run.
class TestArea : public QObject {
    Q_OBJECT
    TempDataDir *data = nullptr;
    // Parent of the area. Deleting it in cleanup() also deletes the area and everything built
    // inside it.
    QWidget *window = nullptr;
    // Points into the window's children, so it must not be used after cleanup() has deleted the
    // window.
    WMain *area = nullptr;
    // Sample lesson: 100 seconds long, with the marks "Opening" at 10 and "Practice" at 40.
    // chapters() relies on these values.
    MediaEntry item;

    // Calls run in the order playback reports them: course opened, loading at 0, then started with
    // the picture size. The default 1280×720 is a 16:9 picture.
    void Start(int width = 1280, int height = 720) {
        area->OpenCourse("course.jpg", data->path());
        area->OnLoading(0, QString());
        area->OnStarted(item, width, height);
    }

private slots:
    // Runs once before every test. The store and settings have to exist before any WMain is built
    // in init().
    void initTestCase() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        item.name = "Lesson one";
        item.duration = 100;
        item.marks = {{"Opening", 10}, {"Practice", 40}};
    }
    // Video settings are set before Build(), with no GPU, no hardware decoding and quality 1.
    // surfaceRebuild() treats exactly this combination as "same settings".
    void init() {
        window = new QWidget;
        window->resize(800, 450);
        area = new WMain(window);
        area->SetVideoSettings(false, false, 1);
        area->Build();
        area->resize(800, 450);
        window->show();
        // Waits until the window is really on screen, so the isVisible() and underMouse() checks
        // below see real state.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup() { delete window; }

    void startsIdle() {
        QVERIFY(area->Logo()->isVisible());
        QVERIFY(area->Head()->isVisible());
        QVERIFY(!area->Foot()->isVisible());
        QVERIFY(!area->Loading()->isVisible());
        QVERIFY(!area->Error()->isVisible());
        QVERIFY(!area->SideButton()->isVisible());
        // The control bar is 125 px tall and spans the full width at the bottom: y = 450 − 125 =
        // 325.
        QCOMPARE(area->Foot()->geometry(), QRect(0, 450 - 125, 800, 125));
        // The floating side button sits 48 px in from the right and bottom edges: (752, 402).
        QCOMPARE(area->SideButton()->pos(), QPoint(800 - 48, 450 - 48));
        QCOMPARE(area->Head()->width(), 800);
    }

    // A 16:9 picture is centred: bands above and below in a square area,
    // at the sides in a wide one.
    void aspect_data() {
        QTest::addColumn<QSize>("areaSize");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QRect>("surface");
        // Picture scaled to the area width: 800 × 720/1280 = 450 high, and (800 − 450)/2 = 175
        // above.
        QTest::newRow("letterbox")
            << QSize(800, 800) << QSize(1280, 720) << QRect(0, 175, 800, 450);
        // Scaled to the area height: 400 × 1280/720 ≈ 711 wide, and (1000 − 711)/2 ≈ 144 at the
        // left, with the fractions dropped.
        QTest::newRow("pillarbox")
            << QSize(1000, 400) << QSize(1280, 720) << QRect(144, 0, 711, 400);
        QTest::newRow("exact") << QSize(640, 360) << QSize(1280, 720) << QRect(0, 0, 640, 360);
        // A tall picture in a wide area: 450 × 720/1280 ≈ 253 wide, and (800 − 253)/2 ≈ 273 at the
        // left.
        QTest::newRow("portrait") << QSize(800, 450) << QSize(720, 1280) << QRect(273, 0, 253, 450);
    }
    void aspect() {
        QFETCH(QSize, areaSize);
        QFETCH(QSize, video);
        // Both the window and the area are resized, so the area's own size matches the row before
        // the picture size is known.
        window->resize(areaSize);
        area->resize(areaSize);
        Start(video.width(), video.height());
        QWidget *widget = area->SurfaceWidget();
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        QFETCH(QRect, surface);
        QCOMPARE(widget->geometry(), surface);
    }

    // An audio item reports no size; the hidden surface keeps its place.
    void audioHasNoPicture() {
        Start();
        // The geometry is taken while a video picture is laid out, so it can be checked again
        // after the audio item and the resize.
        const QRect before = area->SurfaceWidget()->geometry();
        MediaEntry audio;
        audio.audio = true;
        audio.duration = 60;
        // Clears the state of the video item before the audio one starts. Width and height 0 mean
        // that no picture size is reported.
        area->HideAll();
        area->OnStarted(audio, 0, 0);
        // A resize would normally lay the surface out again. Here the geometry must stay as it was
        // before.
        area->resize(500, 500);
        QVERIFY(!area->SurfaceWidget()->isVisible());
        QCOMPARE(area->SurfaceWidget()->geometry(), before);
        QVERIFY(area->Foot()->isVisible());
    }

    // The surface is made again only when the video settings changed.
    void surfaceRebuild_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("same settings") << "" << false;
        QTest::newRow("gpu") << "vgpu" << true;
        QTest::newRow("hardware decoding") << "vhwd" << true;
        QTest::newRow("quality") << "vquality" << true;
    }
    void surfaceRebuild() {
        bool gpu = false, hwd = false;
        int quality = 1;
        area->OpenCourse("a.jpg", data->path());
        // QPointer becomes null if the first surface widget is deleted, so isNull() tells whether
        // the surface was rebuilt.
        QPointer<QWidget> first = area->SurfaceWidget();
        QVERIFY(first);
        QCOMPARE(first->metaObject()->className(), "QWidget"); // the painted surface
        QFETCH(QString, setting);
        if (setting == "vgpu") gpu = true;
        // Flips hardware decoding away from the false set in init(), so only that one setting
        // differs.
        if (setting == "vhwd") hwd = !hwd;
        if (setting == "vquality") quality = 3;
        // The new settings take effect on the next OpenCourse, where the surface is kept or made
        // again.
        area->SetVideoSettings(gpu, hwd, quality);
        area->OpenCourse("b.jpg", data->path());
        QFETCH(bool, rebuilt);
        QCOMPARE(first.isNull(), rebuilt);
        QVERIFY(area->SurfaceWidget());
        // Only the GPU setting gives an OpenGL surface. Every other row keeps the painted QWidget
        // kind.
        QCOMPARE(area->SurfaceWidget()->inherits("QOpenGLWidget"), setting == "vgpu");
    }

    void loadingThenPicture() {
        area->OpenCourse("course.jpg", data->path());
        // A progress value above zero replaces the logo with the loading view.
        area->OnLoading(0.42, QString());
        QVERIFY(!area->Logo()->isVisible());
        QVERIFY(area->Loading()->isVisible());
        area->OnStarted(item, 1280, 720);
        QVERIFY(!area->Loading()->isVisible());
        area->OnLoading(0.5, "Slow network"); // waiting for bytes again
        QVERIFY(area->Loading()->isVisible());
        AVFrame *frame = Frame(64, 36);
        // The first painted frame after a stall hides the loading view. The surface keeps the
        // exact frame pointer it was handed.
        area->OnPaint(frame);
        QVERIFY(!area->Loading()->isVisible());
        QCOMPARE(area->Surface()->Frame(), frame);
    }

    // The area owns every frame it is handed, also when it has no surface.
    void paintWithoutSurface() {
        AVFrame *frame = Frame(64, 36);
        // A second reference to the frame's buffer lets the test see whether the area freed the
        // frame: the count drops from 2 to 1 once it has.
        AVBufferRef *held = av_buffer_ref(frame->buf[0]);
        QCOMPARE(av_buffer_get_ref_count(held), 2);
        area->OnPaint(frame);
        QCOMPARE(av_buffer_get_ref_count(held), 1);
        // Drops the test's own reference so the buffer is released.
        av_buffer_unref(&held);
    }

    void errorHidesTheRest() {
        Start();
        // With an error on show, the foot and surface are hidden and MediaActive() reports false.
        area->ShowError(15, 0, QString());
        QVERIFY(area->Error()->isVisible());
        QVERIFY(!area->Foot()->isVisible());
        QVERIFY(!area->SurfaceWidget()->isVisible());
        QVERIFY(!area->MediaActive());
        area->ShowBars(true); // no foot without an item
        QVERIFY(!area->Foot()->isVisible());
        // A new loading report takes the error away. ShowLogo() then brings the logo back without
        // the loading view.
        area->OnLoading(0, QString());
        QVERIFY(!area->Error()->isVisible());
        area->ShowLogo();
        QVERIFY(area->Logo()->isVisible());
        QVERIFY(!area->Loading()->isVisible());
    }

    // Ticks come once a second while playing; the third hides the bars.
    void idleTicks() {
        Start();
        QVERIFY(area->Foot()->isVisible());
        // Ticks one and two leave both bars on show. Only the third hides them.
        area->ShowBars(false);
        area->ShowBars(false);
        QVERIFY(area->Foot()->isVisible());
        QVERIFY(area->Head()->isVisible());
        area->ShowBars(false);
        QVERIFY(!area->Foot()->isVisible());
        QVERIFY(!area->Head()->isVisible());
        QCOMPARE(area->cursor().shape(), Qt::ArrowCursor); // not full screen
        // After one idle tick, an activity (true) brings the bars back and starts the count again.
        area->ShowBars(false);
        area->ShowBars(true); // a hover move
        QVERIFY(area->Foot()->isVisible());
        QVERIFY(area->Head()->isVisible());

        // Paused after two ticks: the pause is an activity and no tick
        // follows until playing again, which is one too.
        area->ShowBars(false);
        // Two ticks, then two activities (pause, then play again). The two ticks that follow make
        // only two since the last activity, so the foot is still shown.
        area->ShowBars(false);
        area->ShowBars(true);
        QVERIFY(area->Foot()->isVisible());
        area->ShowBars(true);
        area->ShowBars(false);
        area->ShowBars(false);
        QVERIFY(area->Foot()->isVisible());
    }

    // The bars stay while the pointer rests on either of them, however
    // many ticks pass; they go the usual three ticks after it leaves.
    void barsStayUnderPointer_data() {
        QTest::addColumn<bool>("onFoot");
        QTest::newRow("control bar") << true;
        QTest::newRow("title bar") << false;
    }
    void barsStayUnderPointer() {
        QFETCH(bool, onFoot);
        Start();
        // The cast gives both branches one type, because WFoot* and WHead* have no common type for
        // the conditional.
        QWidget *bar = onFoot ? static_cast<QWidget *>(area->Foot()) : area->Head();
        QVERIFY(bar->isVisible());
        QTest::mouseMove(bar, bar->rect().center());
        // Mouse moves are delivered as events, so the test waits until the bar reports the pointer
        // over it.
        QTRY_VERIFY(bar->underMouse());
        // Five ticks, more than the three that would otherwise hide the bars.
        for (int i = 0; i < 5; ++i)
            area->ShowBars(false);
        QVERIFY(area->Foot()->isVisible());
        QVERIFY(area->Head()->isVisible());
        // Off the bars, onto the picture.
        QTest::mouseMove(area, area->rect().center());
        // Once the pointer has left, the count begins again from zero: ticks one and two keep the
        // bars, tick three hides them.
        QTRY_VERIFY(!bar->underMouse());
        QVERIFY(!area->Foot()->underMouse() && !area->Head()->underMouse());
        area->ShowBars(false);
        area->ShowBars(false);
        QVERIFY(area->Foot()->isVisible());
        area->ShowBars(false);
        QVERIFY(!area->Foot()->isVisible());
        QVERIFY(!area->Head()->isVisible());
    }

    void fullScreenHidesPointer() {
        // QTRY waits for the window system to finish the state change before playback starts.
        window->setWindowState(Qt::WindowFullScreen);
        QTRY_VERIFY(window->isFullScreen());
        Start();
        for (int i = 0; i < 3; ++i)
            area->ShowBars(false);
        // After three idle ticks in full screen the pointer is blanked. A single activity restores
        // the arrow.
        QCOMPARE(area->cursor().shape(), Qt::BlankCursor);
        area->ShowBars(true);
        QCOMPARE(area->cursor().shape(), Qt::ArrowCursor);
    }

    void sideIcons_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QString>("icon");
        QTest::newRow("closed") << false << false << "side";
        QTest::newRow("closed, narrow") << false << true << "side";
        QTest::newRow("open") << true << false << "side_on";
        QTest::newRow("open, narrow") << true << true << "side_on_v";
    }
    void sideIcons() {
        QFETCH(bool, open);
        QFETCH(bool, narrow);
        QFETCH(QString, icon);
        // Each state is first set to its opposite and then to the wanted value, so the icon must
        // follow a real change and not just the initial state.
        area->SetSideOpen(!open);
        area->SetNarrow(!narrow);
        area->SetSideOpen(open);
        area->SetNarrow(narrow);
        // Closed gives "side" at any width; open gives "side_on", or "side_on_v" when narrow. Both
        // side buttons must show the same icon.
        const QImage expected = Render(QIcon(":/img/" + icon + ".svg"), 22);
        QCOMPARE(Render(area->SideButton()->icon(), 22), expected);
        QCOMPARE(Render(area->Foot()->side->icon(), 22), expected);
    }

    // The chapter label follows the last mark reached and is set only when
    // the chapter changes.
    void chapters() {
        Start();
        WFoot *foot = area->Foot();
        QVERIFY(foot->title->text().contains("Lesson one"));
        // The seek range follows the item's duration of 100 seconds.
        QCOMPARE(foot->seek->maximum(), 100);
        // Position 5 is before the first mark (10), so no chapter label is shown.
        foot->SetPosition(5);
        QVERIFY(!foot->chapter->isVisible());
        foot->SetPosition(10);
        QVERIFY(foot->chapter->isVisible());
        QVERIFY(foot->chapter->text().contains("Opening"));
        // Writes a marker text. If position 30 is still in "Opening" and does not set the label
        // again, the marker remains.
        foot->chapter->setText("untouched");
        foot->SetPosition(30);
        QCOMPARE(foot->chapter->text(), QString("untouched"));
        foot->SetPosition(40);
        QVERIFY(foot->chapter->text().contains("Practice"));
        // Going back before the first mark hides the label again. The time reads 3 s of 100 s,
        // shown as 0:03/1:40.
        foot->SetPosition(3); // seek back before the first mark
        QVERIFY(!foot->chapter->isVisible());
        QCOMPARE(foot->seek->value(), 3);
        QCOMPARE(foot->time->text(), QString("0:03/1:40"));
    }

    void seekBarWhileDragging() {
        Start();
        WFoot *foot = area->Foot();
        // Counts valueChanged on the slider. Positions set by playback must not emit it, or they
        // would be taken as seeks.
        QSignalSpy moved(foot->seek, &QSlider::valueChanged);
        foot->seek->SetAvailable(100);
        foot->SetPosition(20);
        QCOMPARE(moved.count(), 0); // positions from playback are not seeks
        const QPoint grip(foot->seek->width() / 2, foot->seek->height() / 2);
        QTest::mousePress(foot->seek, Qt::LeftButton, Qt::NoModifier, grip);
        QVERIFY(foot->Dragging());
        // While the slider is held, playback positions do not move it. The value read at the press
        // must survive SetPosition(21).
        const int held = foot->seek->value();
        foot->SetPosition(21);
        QCOMPARE(foot->seek->value(), held);
        QTest::mouseRelease(foot->seek, Qt::LeftButton, Qt::NoModifier, grip);
        QVERIFY(!foot->Dragging());
        // Playing shows the pause icon and paused shows the play icon.
        foot->SetPlaying(true);
        QCOMPARE(Render(foot->play->icon(), 20), Render(QIcon(":/img/pause.svg"), 20));
        foot->SetPlaying(false);
        QCOMPARE(Render(foot->play->icon(), 20), Render(QIcon(":/img/play.svg"), 20));
    }

    void windowButtons_data() {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("normal") << false << false << "pin min max full close";
        QTest::newRow("maximized") << true << false << "pin min norm full close";
        QTest::newRow("full screen") << false << true << "pin min max norm close";
        QTest::newRow("both") << true << true << "pin min norm close";
    }
    void windowButtons() {
        QFETCH(bool, maximized);
        QFETCH(bool, fullScreen);
        WHead *head = area->Head();
        head->SetWindowState(maximized, fullScreen);
        QStringList visible;
        // Buttons are found by object name and collected in this fixed order, so the joined string
        // is deterministic.
        for (const char *name : {"pin", "min", "max", "norm", "full", "close"})
            if (head->findChild<BButton *>(name)->isVisible()) visible << name;
        QFETCH(QString, shown);
        QCOMPARE(visible.join(' '), shown);
    }

    // What the user does with the area's parts leaves as one signal of the
    // area, the one that says it, with its value.
    void intentsLeaveTheArea_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QVariant>("value");
        // Rows without a value carry an invalid QVariant, and for them only the signal counts are
        // checked.
        const auto row = [](const char *part, const char *signal, QVariant value = {}) {
            QTest::newRow(part) << QString(part) << QByteArray(signal) << value;
        };
        row("pin", "PinAsked()");
        row("norm", "NormalAsked()");
        row("full", "FullScreenAsked()");
        row("min", "MinimizeAsked()");
        row("max", "MaximizeAsked()");
        row("close", "CloseAsked()");
        row("play", "PlayAsked()");
        row("seek", "SeekAsked(int)", 30);
        row("volume", "VolumeChanged(int)", 20);
        row("speed", "RateChanged(int)", 9);
        row("bar side button", "SideAsked()");
        row("floating side button", "SideAsked()");
        row("retry", "RetryAsked()");
        row("redownload", "RedownloadAsked()");
        row("course retry", "CourseRetryAsked()");
        row("exam", "GoExamAsked()");
        row("support", "SupportAsked()");
        row("exam wait", "ExamWaitAsked(QByteArray)", QByteArray("e1"));
        // Only the first argument, the exam id, is compared with the row's value.
        row("exam report", "ExamReported(QByteArray,QByteArray,bool)", QByteArray("e1"));
        row("exam active", "ExamActiveChanged(bool)", true);
    }
    void intentsLeaveTheArea() {
        QFETCH(QString, part);
        QFETCH(QByteArray, signal);
        QFETCH(QVariant, value);
        Start();
        WHead *head = area->Head();
        WFoot *foot = area->Foot();
        MError *error = area->Error();
        MExam *exam = area->Exam();
        // One action per row, each working on the real part: a click, a slider value, or a signal
        // emitted by the inner widget.
        const QHash<QString, std::function<void()>> use = {
            {"pin", [head] { head->pin->click(); }},
            {"norm", [head] { head->norm->click(); }},
            {"full", [head] { head->full->click(); }},
            {"min", [head] { head->min->click(); }},
            {"max", [head] { head->max->click(); }},
            {"close", [head] { head->close->click(); }},
            {"play", [foot] { foot->play->click(); }},
            {"seek", [foot] { foot->seek->setValue(30); }},
            {"volume", [foot] { foot->gain->Slider()->setValue(20); }},
            {"speed", [foot] { foot->rate->Slider()->setValue(9); }},
            {"bar side button", [foot] { foot->side->click(); }},
            {"floating side button", [this] { area->SideButton()->click(); }},
            {"retry", [error] { emit error->Retry(); }},
            {"redownload", [error] { emit error->Redownload(); }},
            {"course retry", [error] { emit error->CourseRetry(); }},
            {"exam", [error] { emit error->GoExam(); }},
            {"support", [error] { emit error->Support(); }},
            {"exam wait", [exam] { emit exam->WaitAsked("e1"); }},
            {"exam report", [exam] { emit exam->Reported("e1", "record", true); }},
            {"exam active", [exam] { emit exam->ActiveChanged(true); }},
        };
        // Every signal of the area's own, so that a part wired to the wrong
        // one shows.
        const QMetaObject &meta = WMain::staticMetaObject;
        // methodOffset() skips inherited QWidget and QObject methods, so only signals WMain
        // declares itself are spied. spies[i] and names[i] refer to the same signal.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        QList<QByteArray> names;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            spies.push_back(std::make_unique<QSignalSpy>(area, method));
            names << method.methodSignature();
        }
        // A missing or renamed signal fails here, and not as a row where every count is zero.
        QVERIFY(names.contains(signal));
        use.value(part)();
        for (int i = 0; i < names.size(); ++i) {
            // Exactly one emission of the expected signal, and none on any other of the area's
            // signals.
            QCOMPARE(spies[i]->count(), names[i] == signal ? 1 : 0);
            if (names[i] == signal && value.isValid()) QCOMPARE(spies[i]->first().first(), value);
        }
    }

    // A notice over a course that opened offline stays on a plain ground:
    // the course picture arriving after it does not show through.
    void noticeHidesLatePicture() {
        // A solid red course picture. Showing it behind the notice would be easy to see.
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(QDir(data->path()).filePath("course.png")));
        // The notice is shown before the course opens, so the picture arrives while the notice is
        // already up.
        area->ShowError(18, 1, QString());
        area->OpenCourse("course.png", data->path());
        QVERIFY(area->Error()->isVisible());
        QVERIFY(!area->Image()->isVisible());
        // The picture appears only on an explicit request.
        area->ShowCoursePicture();
        QVERIFY(area->Image()->isVisible());
    }

    // Pages and exams scroll between the bars, at the usual size and at a
    // small one: the side-bar button and the exam's time label stand clear
    // of the answers and of "End Exam", and nothing of the page lies under
    // the title bar with the window's buttons and logo.
    void pagesKeepClearOfBars_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("usual") << QSize(750, 680);
        QTest::newRow("small") << QSize(400, 300);
    }
    void pagesKeepClearOfBars() {
        QFETCH(QSize, size);
        window->resize(size);
        area->resize(size);
        // Maps a widget's rectangle into area coordinates so that parts at different depths can be
        // compared.
        auto inArea = [this](const QWidget *w) {
            return QRect(w->mapTo(area, QPoint()), w->size());
        };
        const QRect head(0, 0, area->width(), area->Head()->height());
        const QRect side = inArea(area->SideButton());

        // Without a loading report the logo would still be up over the page.
        area->OnLoading(0, QString()); // a course opening takes the logo away
        QJsonArray items;
        // Six questions of four answers each, enough to make the page scroll at both sizes. The
        // ids are 24 hex digits from 0x100 + i, padded with zeros.
        for (int i = 0; i < 6; ++i)
            items.append(QJsonObject{
                {"_id", QString("%1").arg(0x100 + i, 24, 16, QChar('0'))},
                {"desc", QString("Question %1 about colours").arg(i + 1)},
                {"opts", QJsonArray{"Colour bars", "Grey", "Black and white", "Sepia"}}});
        area->ShowExam(ExamItem::FromJson(
            {{"_id", QString(24, 'e')}, {"exam", QJsonObject{{"time", 10}}}, {"items", items}},
            false));
        MExam *exam = area->Exam();
        QVERIFY(area->SideButton()->isVisible());
        // The exam is started by clicking its start button. The time label and End button show
        // only after that, so QTRY waits for them.
        QTest::mouseClick(exam->StartButton(), Qt::LeftButton, {},
                          exam->StartButton()->rect().center());
        QTRY_VERIFY(exam->TimeLabel()->isVisible() && exam->EndButton()->isVisible());
        QScrollBar *bar = exam->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Scrolled to the end, where the last question and End Exam must be reachable.
        bar->setValue(bar->maximum());
        const QRect page = inArea(exam->viewport());
        QVERIFY2(!page.intersects(head), qPrintable(QString::number(page.top())));
        QVERIFY(!page.intersects(side));
        QVERIFY(!page.intersects(inArea(exam->TimeLabel())));
        // At the end of the page "End Exam" and every answer of the last
        // question are on screen, and a click there reaches them.
        QVERIFY(page.contains(inArea(exam->EndButton())));
        const QPoint end = inArea(exam->EndButton()).center();
        // childAt() confirms that no overlay covers the button, so a real click would land on it
        // or on one of its children.
        QWidget *atEnd = area->childAt(end);
        QVERIFY(atEnd == exam->EndButton() || exam->EndButton()->isAncestorOf(atEnd));
        for (QAbstractButton *button : exam->Questions().last()->group->buttons()) {
            QVERIFY(page.contains(inArea(button)));
            QCOMPARE(area->childAt(inArea(button).center()), button);
        }

        QString body;
        // Eighty paragraphs make the text page scroll. It is checked halfway down.
        for (int i = 0; i < 80; ++i)
            body += QString("<p>Line %1 of a long page.</p>").arg(i);
        area->ShowText("A long page", body);
        MText *text = area->Text();
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum() / 2);
        const QRect reading = inArea(text->viewport());
        QVERIFY2(!reading.intersects(head), qPrintable(QString::number(reading.top())));
        QVERIFY(!reading.intersects(side));

        // The notice that playback stopped stands under the title bar,
        // within the area, and clear of the page's title; once it goes the
        // page has its room back.
        text->verticalScrollBar()->setValue(0);
        area->ShowNotice("Playback stopped while you read. Open the lesson again to continue.");
        const QRect notice = inArea(area->Notice());
        QVERIFY(area->rect().contains(notice));
        QVERIFY(!notice.intersects(head));
        QTextDocument *doc = text->document();
        // The title block's rectangle in document coordinates is mapped to area coordinates: add
        // the viewport's top-left and subtract the scroll offset, which is 0 here.
        const QRectF titleInPage = doc->documentLayout()->blockBoundingRect(doc->begin());
        const QRect title = titleInPage.toAlignedRect().translated(
            inArea(text->viewport()).topLeft() - QPoint(0, text->verticalScrollBar()->value()));
        QVERIFY2(!notice.intersects(title), qPrintable(QString("notice %1-%2, title %3-%4")
                                                           .arg(notice.top())
                                                           .arg(notice.bottom())
                                                           .arg(title.top())
                                                           .arg(title.bottom())));
        // Showing the page again removes the notice. The viewport then starts right under the
        // title bar: head.bottom() + 1 is the head's height.
        area->ShowText("A long page", body);
        QVERIFY(area->Notice()->isHidden());
        QCOMPARE(inArea(text->viewport()).top(), head.bottom() + 1);
    }

    // The next item's box over a finished lesson stays inside the area,
    // under the title bar with the window's buttons and above the controls;
    // in an area too low for both, the title bar still stays clear and the
    // box drops its heading line.
    void nextBoxKeepsClearOfBars_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("roomForBoth");
        QTest::newRow("usual") << QSize(750, 680) << true;
        QTest::newRow("small") << QSize(400, 300) << true;
        QTest::newRow("narrow") << QSize(300, 400) << true;
        // At 197 px high the box cannot avoid both bars. It must still stay off the title bar and
        // hide its heading.
        QTest::newRow("lowest") << QSize(400, 197) << false; // the area's least height
    }
    void nextBoxKeepsClearOfBars() {
        QFETCH(QSize, size);
        QFETCH(bool, roomForBoth);
        window->resize(size);
        area->resize(size);
        auto inArea = [this](const QWidget *w) {
            return QRect(w->mapTo(area, QPoint()), w->size());
        };
        Start();
        MNext next(area);
        // Offers the next item with the normal countdown, placing the box over the finished
        // lesson.
        next.Offer("3. A reading list of the tools of this course", MNext::countdownSeconds);
        const QRect box = inArea(&next);
        const QString where = QString("box %1-%2").arg(box.top()).arg(box.bottom());
        QVERIFY2(area->rect().contains(box), qPrintable(where));
        QVERIFY2(!box.intersects(QRect(0, 0, area->width(), area->Head()->height())),
                 qPrintable(where));
        QVERIFY2(!box.intersects(inArea(area->Head()->close)), qPrintable(where));
        // The box stays off the play button and the seek bar only when the row says there is room
        // for both.
        QCOMPARE(!box.intersects(inArea(area->Foot()->play)) &&
                     !box.intersects(inArea(area->Foot()->seek)),
                 roomForBoth);
        QCOMPARE(next.findChild<QLabel *>("nextHeading")->isVisible(), roomForBoth);
        // Its buttons stay whole, for the mouse to reach.
        QCOMPARE(area->childAt(inArea(next.PlayNow()).center()), next.PlayNow());
    }

    void titleOpensSite() {
        // As this pair shows, SiteAddress drops the first part of the host name and anything after
        // the slash.
        QCOMPARE(WHead::SiteAddress("help.example.org/fa"), QString("example.org"));
        // Collects the URLs that clicks open, so the test can count and read them.
        UrlSink sink;
        Profile::SetHelpBase("Farsi");
        QTest::mouseClick(area->Head()->title, Qt::LeftButton);
        QCOMPARE(sink.opened.size(), 1);
        // The title click opens one https address built from the help base set just above.
        QCOMPARE(sink.opened[0].toString(), "https://" + WHead::SiteAddress(Profile::HelpBase()));
        area->Head()->SetPinned(true);
        // Pinning switches the head's pin button to the pin_on icon.
        QCOMPARE(Render(area->Head()->pin->icon(), 16), Render(QIcon(":/img/pin_on.svg"), 16));
    }
};

QTEST_MAIN(TestArea)
#include "test_area.moc"
