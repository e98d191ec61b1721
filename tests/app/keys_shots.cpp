// Pictures of the keyboard's marks for looking at by eye:
//   keys_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh): the focus frame on a
// lesson row and on a button, and the list of keys in English and Farsi.

#include "BButton.h"
#include "CourseFixture.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Service.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WFoot.h"
#include "WKeys.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {
bool Save(QWidget &window, const QString &path) {
    QTest::qWait(400);
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Opens every card named "intro course", waits up to 5 s for the course pane, then expands all
// segments so that every row exists.
void OpenCourse(Win &win) {
    for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
        if (c->searchName == "intro course") win.Course(c->lid, c->cid, false);
    (void)QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 5000);
    for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
        s->SetExpanded(true);
}

// suffix ends each file name, so "-fa" gives focus-row-fa.png; with rows false only the keys
// picture is taken, but both calls pass true.
int Shots(const QDir &out, const QString &suffix, bool rows) {
    int failures = 0;
    Win win;
    win.resize(1100, 650);
    // The window is activated and waited on before any focus is set.
    win.activateWindow();
    (void)QTest::qWaitForWindowActive(&win);
    OpenCourse(win);
    if (rows) {
        for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
            if (m->searchName == "welcome") {
                win.Open(m);
                (void)QTest::qWaitFor([&] { return win.LastPosition() >= 1; }, 15000);
                win.Play(0);
            }
        for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
            if (m->searchName == "interview") m->setFocus(Qt::TabFocusReason);
        // Shown again before each grab, after the focus has moved.
        win.Main()->ShowBars(true);
        Save(win, out.filePath("focus-row" + suffix + ".png")) || ++failures;
        win.Main()->Foot()->play->setFocus(Qt::TabFocusReason);
        win.Main()->ShowBars(true);
        Save(win, out.filePath("focus-button" + suffix + ".png")) || ++failures;
    }
    win.Keys()->Open();
    Save(win, out.filePath("keys" + suffix + ".png")) || ++failures;
    // Closed before the window closes; the next language builds a new Win.
    win.Keys()->Close();
    win.close();
    return failures;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: keys_shots OUTPUT_FOLDER\n");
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
    if (!CourseFixture::Seed(folder, video, audio)) return 1;
    // Set after seeding, before Settings is installed and any window is built.
    Service::SetEndpoint("127.0.0.1:9");
    Settings::Install(new Settings);
    Settings::Instance().pratea = true;
    int failures = 0;
    {
        QTranslator english;
        Startup::InstallCatalogue(english, "English");
        Settings::Instance().ltr = true;
        QApplication::setLayoutDirection(Qt::LeftToRight);
        failures += Shots(out, "", true);
    }
    {
        QTranslator farsi;
        Startup::InstallCatalogue(farsi, "Farsi");
        Settings::Instance().ltr = false;
        QApplication::setLayoutDirection(Qt::RightToLeft);
        failures += Shots(out, "-fa", true);
    }
    return failures;
}
