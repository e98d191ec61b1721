// Pictures of captions over a playing video and of the transcript, for
// looking at by eye:
//   caption_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh). Intro Course's first
// video gets English and Farsi captions; it plays into a cue, paused.

#include "CourseFixture.h"
#include "SCourse.h"
#include "SCourses.h"
#include "SSettings.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {
// Waits 400 ms for the window to settle, grabs it and prints wrote or FAILED with the path; the
// returned flag lets each caller count a failure through || ++failures.
bool Save(QWidget &window, const QString &path) {
    QTest::qWait(400);
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// True only when the file opens and every byte is written.
bool Write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// WebVTT cues with dot-separated milliseconds; the second cue is long enough to wrap and the third
// carries a line break of its own.
const char english[] =
    "WEBVTT\n\n"
    "00:00:00.000 --> 00:00:03.000\nWelcome to the course.\n\n"
    "00:00:03.000 --> 00:00:06.500\nThis first lesson shows what the course "
    "covers and how long each part takes.\n\n"
    "00:00:06.500 --> 00:00:09.000\nThe tools come next,\nafter a short break.\n\n"
    "00:00:09.000 --> 00:00:12.000\nPress c to switch the captions off.\n\n"
    "00:00:12.000 --> 00:00:16.000\nHere the tools begin.\n";
// The same five cue times in SRT form, numbered and with comma-separated milliseconds, so both
// caption formats are read.
const char farsi[] =
    "1\n00:00:00,000 --> 00:00:03,000\nبه دوره خوش آمدید.\n\n"
    "2\n00:00:03,000 --> 00:00:06,500\nاین درس نخست نشان می‌دهد دوره "
    "دربارهٔ "
    "چیست و هر بخش چقدر طول می‌کشد.\n\n"
    "3\n00:00:06,500 --> 00:00:09,000\nابزارها پس از یک استراحت "
    "کوتاه\nمی‌آیند.\n\n"
    "4\n00:00:09,000 --> 00:00:12,000\nبرای خاموش کردن زیرنویس c را بزنید.\n\n"
    "5\n00:00:12,000 --> 00:00:16,000\nاینجا ابزارها شروع می‌شوند.\n";

// Opens Intro Course and plays its video to about `second`, paused.
void Play(Win &win, int second) {
    for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
        if (c->searchName == "intro course") win.Course(c->lid, c->cid, false);
    (void)QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 5000);
    for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
        s->SetExpanded(true);
    for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
        if (m->searchName == "welcome") win.Open(m);
    (void)QTest::qWaitFor([&] { return win.LastPosition() >= second; }, 20000);
    // Reached once the position is at least second or after 20 s regardless, since the qWaitFor
    // results are ignored; the bars are then shown for the picture.
    win.Play(0);
    win.Main()->ShowBars(true);
}

// The settings pane, scrolled to its caption settings.
void ShowSettings(Win &win) {
    // Without a settings pane the window is left as it is, so the next shot shows the previous
    // view.
    SSettings *pane = win.Side()->findChild<SSettings *>();
    if (!pane) return;
    win.Side()->ShowPane(pane);
    // The 200 ms wait lets the pane lay out before captionSize is scrolled into view with a 120 px
    // vertical margin.
    QTest::qWait(200);
    pane->Scroll()->ensureWidgetVisible(pane->captionSize, 0, 120);
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    // A missing folder exits with 2; setup failures below exit with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: caption_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    out.mkpath(".");
    TempDataDir data;
    QTemporaryDir clips;
    qint64 video = 0, audio = 0;
    // Clips at 960 x 540 instead of the default 160 x 90, for pictures meant for the eye.
    if (!OpenStore() || !CourseFixture::MakeClips(clips.path(), &video, &audio, 960, 540)) return 1;
    const QString folder = QDir(data.path()).filePath("courses/intro");
    // The data subfolder holds the caption files that the "subs" entries name.
    QDir().mkpath(folder + "/data");
    for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()})
        QFile::copy(QDir(clips.path()).filePath(id.toHex() + ".kavo"),
                    QDir(folder).filePath(id.toHex() + ".kavo"));
    if (!CourseFixture::Seed(folder, video, audio)) return 1;
    // Only the element named Welcome gets "subs", pairing en with the vtt file and fa with the srt
    // file.
    QJsonArray contents = CourseFixture::IntroData(video, audio);
    for (int i = 0; i < contents.size(); ++i) {
        QJsonObject element = contents[i].toObject();
        if (element["name"].toString() != "Welcome") continue;
        element["subs"] = QJsonArray{QJsonObject{{"lang", "en"}, {"file", "welcome.en.vtt"}},
                                     QJsonObject{{"lang", "fa"}, {"file", "welcome.fa.srt"}}};
        contents[i] = element;
    }
    QSqlQuery q;
    // The update matches by cid alone, so the orphan course, seeded with the same cid, receives
    // these contents too.
    q.prepare("UPDATE courses SET data = ? WHERE cid = ?");
    q.addBindValue(QString::fromUtf8(QJsonDocument(contents).toJson(QJsonDocument::Compact)));
    q.addBindValue(CourseFixture::Cid());
    if (!q.exec() || !Write(folder + "/data/welcome.en.vtt", english) ||
        !Write(folder + "/data/welcome.fa.srt", farsi))
        return 1;
    // Installed after the store is opened and seeded, since the constructor reads the configs
    // rows.
    Settings::Install(new Settings);
    int failures = 0;

    {
        Settings::Instance().ltr = true;
        QApplication::setLayoutDirection(Qt::LeftToRight);
        // SetText assigns clang under the lock worker threads read it with; "en" selects the
        // English captions.
        Settings::Instance().SetText(Settings::Instance().clang, "clang", "en");
        Win win;
        win.resize(1200, 700);
        // Four seconds falls inside the second cue, 3 to 6.5 s.
        Play(win, 4);
        Save(win, out.filePath("captions-en.png")) || ++failures;
        // ShowBars(false) is called three times before the no-bars shot.
        for (int i = 0; i < 3; ++i)
            win.Main()->ShowBars(false);
        Save(win, out.filePath("captions-en-nobars.png")) || ++failures;
        ShowSettings(win);
        Save(win, out.filePath("captions-en-settings.png")) || ++failures;
        // Leaving the item takes its transcript away.
        win.Side()->ShowPane(win.Side()->Course());
        // Stop(false, false) comes first so the closed shot shows the window just after leaving
        // the item; Stop(true, true) follows before closing.
        win.Stop(false, false);
        Save(win, out.filePath("captions-en-closed.png")) || ++failures;
        win.Stop(true, true);
        win.close();
    }
    {
        QTranslator catalogue;
        // The Farsi catalogue and right-to-left layout are set before this Win is built, so the
        // second window comes up right to left.
        Startup::InstallCatalogue(catalogue, "Farsi");
        Settings::Instance().ltr = false;
        QApplication::setLayoutDirection(Qt::RightToLeft);
        Settings::Instance().SetText(Settings::Instance().clang, "clang", "fa");
        Win win;
        win.resize(1200, 700);
        // Seven seconds falls inside the third cue, 6.5 to 9 s, the one with two lines.
        Play(win, 7);
        Save(win, out.filePath("captions-fa.png")) || ++failures;
        ShowSettings(win);
        Save(win, out.filePath("captions-fa-settings.png")) || ++failures;
        win.Side()->ShowPane(win.Side()->Course());
        win.resize(560, 900);
        Save(win, out.filePath("captions-fa-narrow.png")) || ++failures;
        win.Stop(true, true);
        win.close();
    }
    // The exit status is the number of shots that failed, 0 to 7.
    return failures;
}
