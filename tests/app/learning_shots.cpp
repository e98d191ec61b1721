// Pictures of the learning flow for looking at by eye:
//   learning_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh); each picture is the
// whole screen as `import -window root` takes it. In English and in Farsi:
// the course card's "Continue" (also with the keyboard's focus on it), the
// contents with "Continue" and each row's progress, a search hit in a
// caption and in a page, the next-item offer, a page opened while a lesson
// played with its notice, and the offer and the notice in a small window.

#include "CourseFixture.h"
#include "MNext.h"
#include "ProgressStore.h"
#include "SCourse.h"
#include "SCourses.h"
#include "SearchIndex.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WExam.h"
#include "WHits.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WSide.h"
#include "WText.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {
int failures = 0;

void Shot(const QDir &out, const QString &name) {
    QTest::qWait(600);
    const QString path = out.filePath(name);
    const bool ok = QProcess::execute("import", {"-window", "root", path}) == 0;
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    std::fflush(stdout);
    if (!ok) ++failures;
}

WMedia *Media(Win &win, const QString &name) {
    for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
        if (m->searchName == name) return m;
    return nullptr;
}

// A lesson plays, then the page opens: the page with its notice.
void PageOverLesson(Win &win) {
    win.OpenAt(Media(win, "welcome"), 2000);
    // After an item's end the next open may wait paused.
    (void)QTest::qWaitFor([&] { return win.LastPosition() == 2; }, 5000);
    if (!win.Playing()) win.Play(-1);
    (void)QTest::qWaitFor(
        [&] { return win.Playing() && win.LastPosition() >= 3 && win.LastPosition() < 20; }, 15000);
    for (WText *page : win.Side()->Course()->List()->findChildren<WText *>())
        if (page->searchName == "reading list") {
            if (page->gate) page->gate->passed = true; // as if the quiz was passed
            win.Open(page);
        }
    std::printf("page over a lesson: notice %s\n",
                win.Main()->Notice()->isVisible() ? "shown" : "not shown");
}

void OpenIntro(Win &win) {
    for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
        if (c->searchName == "intro course") win.Course(c->lid, c->cid, false);
    (void)QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 5000);
    for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
        s->SetExpanded(true);
}

void Search(Win &win, const QString &words) {
    SCourse *pane = win.Side()->Course();
    pane->findChild<QPushButton *>("find")->click();
    auto *field = pane->findChild<QLineEdit *>();
    // Typed as a whole: the test's key events know Latin letters only.
    field->setText(words);
    emit field->textEdited(words);
    (void)QTest::qWaitFor([&] { return pane->Hits()->isVisible(); }, 5000);
}

void Round(const QDir &out, const QString &tag, const QString &caption, const QString &page) {
    Win win;
    win.move(0, 0);
    win.resize(1100, 650);
    Shot(out, tag + "-card.png");
    win.activateWindow();
    (void)QTest::qWaitForWindowActive(&win);
    for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
        if (c->continueRow) c->continueRow->setFocus(Qt::TabFocusReason);
    Shot(out, tag + "-card-focus.png");
    OpenIntro(win);
    Shot(out, tag + "-contents.png");
    Search(win, caption);
    Shot(out, tag + "-hit-caption.png");
    Search(win, page);
    Shot(out, tag + "-hit-page.png");
    win.Side()->Course()->findChild<QPushButton *>("closeSearch")->click();
    win.OpenAt(Media(win, "welcome"), 27000);
    (void)QTest::qWaitFor([&] { return win.Next()->Offered(); }, 20000);
    QTest::qWait(1200);
    Shot(out, tag + "-next.png");
    win.Next()->Withdraw();
    PageOverLesson(win);
    Shot(out, tag + "-page.png");

    // Narrow windows: the side bar goes under the player, whose area is
    // about 400 x 300, then as low as it may be.
    for (const QSize &size : {QSize(400, 600), QSize(400, 300)}) {
        const QString small = QString("-%1x%2").arg(size.width()).arg(size.height());
        win.resize(size);
        PageOverLesson(win);
        Shot(out, tag + small + "-page.png");
        win.OpenAt(Media(win, "welcome"), 27000);
        (void)QTest::qWaitFor([&] { return win.Next()->Offered(); }, 20000);
        QTest::qWait(1200);
        Shot(out, tag + small + "-next.png");
        win.Next()->Withdraw();
    }
    win.close();
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: learning_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    out.mkpath(".");
    TempDataDir data;
    QTemporaryDir clips;
    qint64 video = 0, audio = 0;
    if (!OpenStore() || !CourseFixture::MakeClips(clips.path(), &video, &audio, 640, 360)) return 1;
    const QString folder = QDir(data.path()).filePath("courses/intro");
    QDir().mkpath(folder);
    for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()})
        QFile::copy(QDir(clips.path()).filePath(id.toHex() + ".kavo"),
                    QDir(folder).filePath(id.toHex() + ".kavo"));
    CourseFixture::Pictures(QDir(folder).filePath("data"));
    if (!CourseFixture::Seed(folder, video, audio)) return 1;
    const QByteArray cid = CourseFixture::Cid();
    SearchIndex::IndexCaptions(cid, CourseFixture::VideoId(), "en",
                               {{2000, 4000, "Welcome to the tools of this course."},
                                {12600, 15000, "The compiler turns source into machine code."}});
    SearchIndex::IndexCaptions(
        cid, CourseFixture::VideoId(), "fa",
        {{2000, 4000, "به ابزارهای این دوره خوش آمدید."},
         {12600, 15000,
          "کامپایلر کد منبع را به کد ماشین ترجمه می‌کند."}});
    ProgressStore::AddWatched(CourseFixture::VideoId(), {{0, 3}});
    ProgressStore::AddWatched(CourseFixture::AudioId(), {{0, 6}});
    ProgressStore::SavePosition(CourseFixture::VideoId(), 14);
    ProgressStore::SaveLast(CourseFixture::Lid(), cid, CourseFixture::VideoId());
    Settings::Install(new Settings);

    {
        QTranslator english;
        Startup::InstallCatalogue(english, "English");
        Settings::Instance().ltr = true;
        QApplication::setLayoutDirection(Qt::LeftToRight);
        Round(out, "en", "compiler", "too");
    }
    {
        QTranslator farsi;
        Startup::InstallCatalogue(farsi, "Farsi");
        Settings::Instance().ltr = false;
        QApplication::setLayoutDirection(Qt::RightToLeft);
        Round(out, "fa", "کامپایلر", "too");
    }
    return failures;
}
