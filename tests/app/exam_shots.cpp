// Pictures of the text page, the exam and the course picture for looking
// at by eye, in English and in Farsi:
//   exam_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh).

#include "BLoad.h"
#include "CourseFixture.h"
#include "ExamRunner.h"
#include "MExam.h"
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
#include "WQuestion.h"
#include "WSegment.h"
#include "WSide.h"
#include "WText.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlQuery>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {
// Builds a store seeded with the intro course and its two clips, then runs one round of window
// pictures in English and one in Farsi, setting the translator, the ltr setting and the layout
// direction before each round. Each round opens the course and takes the exam through a failed and
// then a passed attempt, then shows the text page and the playing audio item, saving a grab of the
// window at each step. Failed writes are counted in failures, which main returns as its exit code,
// so zero means every picture was written.
int failures = 0;

// Waits 400 ms before the grab so that pending layout and painting have settled; a failed save is
// printed and counted but does not stop the run, so the later pictures are still tried.
void Save(QWidget &window, const QString &path) {
    QTest::qWait(400);
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    if (!ok) ++failures;
}

// Linear search of the open course's list for a row of type T whose searchName matches exactly;
// returns nullptr when none does.
template <class T> T *Row(Win &win, const QString &name) {
    for (T *row : win.Side()->Course()->List()->findChildren<T *>())
        if (row->searchName == name) return row;
    return nullptr;
}

// Clicks at the centre of the widget with no modifier keys.
void Click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// prefix starts every file name, so "en-" gives en-exam-ready.png and "fa-" gives
// fa-exam-ready.png.
void Round(const QDir &out, const QString &prefix) {
    Win win;
    win.resize(1100, 680);
    // Opens every course card named "intro course"; the wait's result is discarded, so after 5 s
    // the round goes on regardless.
    for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
        if (c->searchName == "intro course") win.Course(c->lid, c->cid, false);
    (void)QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 5000);
    // Expanding every segment puts all lesson rows in the list, where Row can find them.
    for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
        s->SetExpanded(true);
    // Fetched once: the same exam view serves both attempts below.
    MExam *view = win.Main()->Exam();

    // The exam first, failed: its countdown.
    win.Open(Row<WExam>(win, "entry quiz"));
    Save(win, out.filePath(prefix + "exam-ready.png"));
    Click(view->StartButton());
    QTest::qWait(100);
    // The first attempt answers question 0 with choice 0 and question 1 with choice 1; the second
    // attempt picks choice 0 on every question.
    Click(view->Questions()[0]->group->button(0));
    Click(view->Questions()[1]->group->button(1));
    Save(win, out.filePath(prefix + "exam-attempt.png"));
    Click(view->EndButton());
    Save(win, out.filePath(prefix + "exam-failed.png"));

    // Passed, once the wait is forgotten.
    QSqlQuery("DELETE FROM metas").exec();
    view->Runner()->Close();
    win.Open(Row<WMedia>(win, "welcome"));
    win.Open(Row<WExam>(win, "entry quiz"));
    Click(view->StartButton());
    for (WQuestion *question : view->Questions())
        Click(question->group->button(0));
    Click(view->EndButton());
    Save(win, out.filePath(prefix + "exam-passed.png"));

    win.Open(Row<WText>(win, "reading list"));
    Save(win, out.filePath(prefix + "text.png"));
    win.Open(Row<WMedia>(win, "interview"));
    (void)QTest::qWaitFor([&] { return win.LastPosition() >= 1; }, 15000);
    win.Play(0);
    win.Main()->ShowBars(true);
    Save(win, out.filePath(prefix + "audio-picture.png"));
    win.Stop(false, true);
    win.close();
    // The next round starts with the exam not yet passed.
    QSqlQuery("DELETE FROM metas").exec();
    // The statement has no WHERE, so every licenses row gets the fixture user back, as compact
    // JSON.
    QSqlQuery reset;
    reset.prepare("UPDATE licenses SET user = ?");
    reset.addBindValue(QJsonDocument(CourseFixture::User()).toJson(QJsonDocument::Compact));
    reset.exec();
}
} // namespace

// Exits with 2 when no folder is given, 1 when the store or the fixture cannot be set up, and
// otherwise with the number of failed pictures.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: exam_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    // Creates the output folder, and any missing parents, when absent.
    out.mkpath(".");
    TempDataDir data;
    QTemporaryDir clips;
    qint64 video = 0, audio = 0;
    if (!OpenStore() || !CourseFixture::MakeClips(clips.path(), &video, &audio)) return 1;
    const QString folder = QDir(data.path()).filePath("courses/intro");
    CourseFixture::Pictures(QDir(folder).filePath("data"));
    // Each clip is named by its id in hex plus ".kavo" and copied from the temporary clip folder
    // into the course folder.
    for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()})
        QFile::copy(QDir(clips.path()).filePath(id.toHex() + ".kavo"),
                    QDir(folder).filePath(id.toHex() + ".kavo"));
    if (!CourseFixture::Seed(folder, video, audio)) return 1;
    Settings::Install(new Settings);

    {
        // Kept inside a block so that english is destroyed before the Farsi catalogue is
        // installed.
        QTranslator english;
        Startup::InstallCatalogue(english, "English");
        Settings::Instance().ltr = true;
        QApplication::setLayoutDirection(Qt::LeftToRight);
        Round(out, "en-");
    }
    QTranslator farsi;
    Startup::InstallCatalogue(farsi, "Farsi");
    Settings::Instance().ltr = false;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    Round(out, "fa-");
    return failures;
}
