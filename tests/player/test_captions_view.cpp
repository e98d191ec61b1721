// Captions over the picture on both surfaces, driven by the pictures' own
// times as the player area receives them, and the transcript beside the
// contents. Runs on the X server: the OpenGL surface needs one.

#include "Items.h"
#include "MCaption.h"
#include "MVideo.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "WFoot.h"
#include "WMain.h"
#include "WTranscript.h"

#include <QListWidget>
#include <QOpenGLWidget>
#include <QTextLayout>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr int frameMs = 40; // 25 pictures a second

// A black 4:2:0 picture stamped with its time, as the decoder hands them.
AVFrame *Picture(qint64 ms) {
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 320;
    frame->height = 180;
    av_frame_get_buffer(frame, 0);
    memset(frame->data[0], 16, size_t(frame->linesize[0]) * 180);
    memset(frame->data[1], 128, size_t(frame->linesize[1]) * 90);
    memset(frame->data[2], 128, size_t(frame->linesize[2]) * 90);
    frame->time_base = AVRational{1, 90000};
    frame->pts = ms * 90;
    return frame;
}

const QList<Captions::Cue> cues{
    {1000, 2980, "The first words"},
    {3000, 4000, "Two lines,\nthe second one"},
    {30000, 33000, "Long after the start"},
};

// White pixels of the caption's text within the rectangle of the window.
int WhitePixels(const QImage &image, const QRect &area) {
    int count = 0;
    for (int y = qMax(0, area.top()); y <= qMin(image.height() - 1, area.bottom()); ++y)
        for (int x = qMax(0, area.left()); x <= qMin(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) > 235) ++count;
    return count;
}
} // namespace

class TestCaptionsView : public QObject {
    Q_OBJECT
    TempDataDir *data = nullptr;
    QWidget *window = nullptr;
    WMain *area = nullptr;
    MediaEntry item;

    void Open(bool gpu) {
        area->SetVideoSettings(gpu, false, 1);
        area->OpenCourse(QString(), data->path());
        area->OnLoading(0, QString());
        area->OnStarted(item, 1280, 720);
        area->Caption()->SetCues(cues);
        if (gpu) {
            auto *surface = qobject_cast<QOpenGLWidget *>(area->SurfaceWidget());
            QVERIFY(surface);
            QTRY_VERIFY(surface->isValid());
        }
    }
    // Plays pictures from..to (ms) one frame apart; after each one the cue
    // on show must be the cue of that picture's time.
    void Play(qint64 from, qint64 to) {
        for (qint64 t = from; t <= to; t += frameMs) {
            area->OnPaint(Picture(t));
            QCOMPARE(area->Caption()->Index(), Captions::At(cues, t));
        }
    }
    QImage Shot() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void initTestCase() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        item.name = "Lesson";
        item.duration = 60;
    }
    void init() {
        window = new QWidget;
        window->resize(800, 450);
        area = new WMain(window);
        area->Build();
        area->resize(800, 450);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup() { delete window; }

    void surfaces_data() {
        QTest::addColumn<bool>("gpu");
        QTest::newRow("painted") << false;
        QTest::newRow("OpenGL") << true;
    }
    // The cue appears with the first picture at or after its start and
    // leaves with the first one at its end: never a frame early or late.
    void surfaces() {
        QFETCH(bool, gpu);
        Open(gpu);
        Play(0, 4200);
        // The text is on screen, white over the black picture, at the
        // bottom centre; without a cue nothing white is there.
        area->OnPaint(Picture(1500));
        const QRect text = area->Caption()->TextRect().translated(area->Caption()->pos());
        QVERIFY(!text.isEmpty());
        QVERIFY(WhitePixels(Shot(), text) > 50);
        area->OnPaint(Picture(2990));
        QCOMPARE(area->Caption()->Index(), -1);
        QCOMPARE(WhitePixels(Shot(), text), 0);
    }

    void afterSeek_data() { surfaces_data(); }
    // A seek makes the pictures jump; the first picture after it carries
    // the cue of its own time, forward and back.
    void afterSeek() {
        QFETCH(bool, gpu);
        Open(gpu);
        Play(1000, 1200);
        Play(29960, 30200);
        QCOMPARE(area->Caption()->Text(), QString("Long after the start"));
        Play(3000, 3040);
        QCOMPARE(area->Caption()->Text(), QString("Two lines,\nthe second one"));
        Play(33000, 33000);
        QVERIFY(!area->Caption()->Showing());
    }

    // Above the control bar while it shows, near the bottom when it does
    // not; wrapped to the picture's width and centred.
    void placement() {
        Open(false);
        area->OnPaint(Picture(1500));
        MCaption *caption = area->Caption();
        area->ShowBars(true);
        QVERIFY(area->Foot()->isVisible());
        QRect text = caption->TextRect().translated(caption->pos());
        QVERIFY2(text.bottom() < area->Foot()->y(), qPrintable(QString::number(text.bottom())));
        for (int i = 0; i < 3; ++i)
            area->ShowBars(false);
        QVERIFY(!area->Foot()->isVisible());
        text = caption->TextRect().translated(caption->pos());
        QVERIFY(text.bottom() >= area->Foot()->y());
        QVERIFY(qAbs(text.center().x() - caption->geometry().center().x()) <= 2);

        const QString longLine = QString("many words ").repeated(40).trimmed();
        caption->SetCues({{0, 10000, longLine}});
        area->OnPaint(Picture(500));
        text = caption->TextRect().translated(caption->pos());
        QVERIFY(text.height() > 2 * caption->PixelSize());
        QVERIFY(caption->geometry().contains(text));
    }

    void switchedOff() {
        Open(false);
        area->OnPaint(Picture(1500));
        QVERIFY(area->Caption()->Showing());
        const QRect text = area->Caption()->TextRect().translated(area->Caption()->pos());
        area->Caption()->SetEnabled(false);
        QVERIFY(!area->Caption()->Showing());
        QCOMPARE(WhitePixels(Shot(), text), 0);
        area->Caption()->SetEnabled(true);
        QVERIFY(WhitePixels(Shot(), text) > 50);
    }

    void direction_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::newRow("Farsi") << QString::fromUtf8("سلام، این درس اول است")
                               << int(Qt::RightToLeft);
        QTest::newRow("Arabic with a Latin word")
            << QString::fromUtf8("مرحبا بكم في Orvella اليوم") << int(Qt::RightToLeft);
        QTest::newRow("English with a Farsi word")
            << QString::fromUtf8("The word سلام means peace") << int(Qt::LeftToRight);
    }
    // Each cue runs in its own direction whatever the program's language:
    // a right-to-left line starts at the right, so its first word stands
    // right of its last.
    void direction() {
        QFETCH(QString, text);
        QFETCH(int, direction);
        Open(false);
        window->setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight
                                                                : Qt::RightToLeft);
        MCaption *caption = area->Caption();
        caption->SetCues({{0, 10000, text}});
        area->OnPaint(Picture(100));
        QCOMPARE(int(caption->TextDirection()), direction);
        QTextLayout layout(text, caption->font());
        QTextOption option;
        option.setTextDirection(caption->TextDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal first = line.cursorToX(1), last = line.cursorToX(text.size() - 1);
        QCOMPARE(first > last, direction == Qt::RightToLeft);
    }

    // The transcript marks the line of the time playing, keeps it in view
    // and asks for a seek to the line clicked.
    void transcriptFollowsAndSeeks() {
        WTranscript transcript;
        transcript.resize(300, 160);
        QList<Captions::Cue> many;
        for (int i = 0; i < 60; ++i)
            many << Captions::Cue{i * 5000, i * 5000 + 4000, QString("Line number %1").arg(i)};
        transcript.SetCues(many);
        transcript.show();
        QVERIFY(QTest::qWaitForWindowExposed(&transcript));
        QListWidget *list = transcript.List();
        QCOMPARE(transcript.Count(), 60);
        const auto inView = [list](int row) {
            return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
        };
        for (const int second : {0, 12, 151, 299, 20}) {
            transcript.SetTime(second * 1000);
            QCOMPARE(transcript.Current(), second / 5);
            QTRY_VERIFY2(inView(second / 5), qPrintable(QString::number(second)));
        }
        // Between lines, the last one spoken stays marked.
        transcript.SetTime(4500);
        QCOMPARE(transcript.Current(), 0);

        QSignalSpy seeks(&transcript, &WTranscript::SeekAsked);
        transcript.SetTime(200000);
        QTRY_VERIFY(inView(40));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(41)).center());
        QCOMPARE(seeks.count(), 1);
        QCOMPARE(seeks[0][0].toLongLong(), qint64(205000));
        QCOMPARE(transcript.Current(), 41);
        // The pictures a seek shows first, from the key picture before the
        // line, leave the clicked line marked; then playback leads again.
        transcript.SetTime(200040); // queued before the seek
        QCOMPARE(transcript.Current(), 41);
        transcript.SetTime(201000);
        QCOMPARE(transcript.Current(), 41);
        transcript.SetTime(206000);
        QCOMPARE(transcript.Current(), 41);
        transcript.SetTime(211000);
        QCOMPARE(transcript.Current(), 42);
    }
};

QTEST_MAIN(TestCaptionsView)
#include "test_captions_view.moc"
