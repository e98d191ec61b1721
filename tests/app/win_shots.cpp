// Pictures of the main window for looking at by eye:
//   win_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh). A made store with one
// licence and its courses; the first video of Intro Course plays, paused.

#include "CourseFixture.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WExam.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WSide.h"
#include "WText.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace {
// Waits 400 ms so pending events can lay out and paint the window before grab() renders it. It
// prints "wrote" or "FAILED" with the path and returns whether the save worked, which each caller
// folds into the failure count.
bool Save(QWidget &window, const QString &path) {
    QTest::qWait(400);
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Opens Intro Course, unfolds its segments and plays its video, paused.
void OpenCourse(Win &win) {
    // Courses are matched by their lower-case searchName. The wait below ignores its result, so a
    // missing course still leads on to the pictures.
    for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
        if (c->searchName == "intro course") win.Course(c->lid, c->cid, false);
    (void)QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 5000);
    // Expands every segment so the pictures show their items unfolded.
    for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
        s->SetExpanded(true);
    for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
        if (m->searchName == "welcome") win.Open(m);
    (void)QTest::qWaitFor([&] { return win.LastPosition() >= 2; }, 15000);
    win.Play(0);
    win.Main()->ShowBars(true);
}

// Plays the audio lesson, then opens the reading page over it: the lesson
// stops and the notice says so.
void PageOverLesson(Win &win) {
    for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
        if (m->searchName == "interview") {
            if (m->gate) m->gate->passed = true; // the entry quiz, passed before
            win.Open(m);
        }
    (void)QTest::qWaitFor([&] { return win.Playing() && win.LastPosition() >= 1; }, 15000);
    // This runs after the wait, so the lesson is already playing when the page opens. If the wait
    // times out, the page opens anyway.
    for (WText *t : win.Side()->Course()->List()->findChildren<WText *>())
        if (t->searchName == "reading list") {
            win.Open(t);
        }
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: win_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    // Creates the output folder, parents included, if it is missing.
    out.mkpath(".");
    TempDataDir data;
    QTemporaryDir clips;
    qint64 video = 0, audio = 0;
    // MakeClips writes the clip files into clips and hands back two values through video and
    // audio, which Seed takes later. Either failure ends the run with 1 before any window is
    // built.
    if (!OpenStore() || !CourseFixture::MakeClips(clips.path(), &video, &audio)) return 1;
    const QString folder = QDir(data.path()).filePath("courses/intro");
    QDir().mkpath(folder);
    // Copies both clips into courses/intro under the data folder, named by their hex ids, so the
    // seeded course finds its files on disk.
    for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()})
        QFile::copy(QDir(clips.path()).filePath(id.toHex() + ".kavo"),
                    QDir(folder).filePath(id.toHex() + ".kavo"));
    if (!CourseFixture::Seed(folder, video, audio)) return 1;
    Settings::Install(new Settings);
    // Counts pictures that could not be written. main returns it, so 0 means every shot was saved.
    int failures = 0;

    {
        // Each language lives in its own block. The translator and the window are destroyed at the
        // block's end, so the next block builds a fresh Win. The catalogue, ltr and layout
        // direction are all set before that window is made.
        QTranslator english;
        Startup::InstallCatalogue(english, "English");
        Settings::Instance().ltr = true;
        QApplication::setLayoutDirection(Qt::LeftToRight);
        Win win;
        win.resize(1100, 650);
        Save(win, out.filePath("win-list.png")) || ++failures;
        // The folder question is modal: take the screen while it is open.
        win.move(0, 0);
        // The timer is armed before askFolder, which does not return while its modal dialog is
        // open. After 800 ms it grabs the screen at the window's spot (the window was moved to
        // 0,0), then closes the dialog so askFolder returns and the run goes on.
        QTimer::singleShot(800, [&] {
            const QString path = out.filePath("win-folder.png");
            const bool ok =
                QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1100, 650).save(path);
            std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
            ok || ++failures;
            if (QWidget *dialog = QApplication::activeModalWidget()) dialog->close();
        });
        win.askFolder("Intro Course", data.path());
        OpenCourse(win);
        Save(win, out.filePath("win-wide.png")) || ++failures;
        // The media menu is a window of its own: take the screen.
        win.move(0, 0);
        for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
            if (m->searchName == "interview") {
                QMenu *menu = m->MakeMenu();
                // Pops the menu at the centre of the interview row, mapped to screen coordinates,
                // then waits 400 ms for it to paint before the grab.
                menu->popup(m->mapToGlobal(QPoint(m->width() / 2, m->height() / 2)));
                QTest::qWait(400);
                const bool ok = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, 0, 0, 1100, 650)
                                    .save(out.filePath("win-menu.png"));
                std::printf("%s %s\n", ok ? "wrote" : "FAILED",
                            qPrintable(out.filePath("win-menu.png")));
                ok || ++failures;
                menu->close();
            }
        // The narrow size pictures the layout at 560 wide. The size goes back to 1100 by 650
        // before the page-stops picture.
        win.resize(560, 820);
        Save(win, out.filePath("win-narrow.png")) || ++failures;
        win.resize(1100, 650);
        PageOverLesson(win);
        Save(win, out.filePath("win-page-stops.png")) || ++failures;
        win.close();
    }
    {
        QTranslator farsi;
        Startup::InstallCatalogue(farsi, "Farsi");
        Settings::Instance().ltr = false;
        // Same sequence as English but right to left; the folder question and the menu are not
        // taken again.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        Win win;
        win.resize(1100, 650);
        Save(win, out.filePath("win-farsi-list.png")) || ++failures;
        OpenCourse(win);
        Save(win, out.filePath("win-farsi.png")) || ++failures;
        win.resize(560, 820);
        Save(win, out.filePath("win-farsi-narrow.png")) || ++failures;
        win.resize(1100, 650);
        PageOverLesson(win);
        Save(win, out.filePath("win-farsi-page-stops.png")) || ++failures;
        win.close();
    }
    return failures;
}
