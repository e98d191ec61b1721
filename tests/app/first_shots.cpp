// Pictures of what a new user meets first, for looking at by eye and for
// docs/screens:
//   first_shots docs/screens
// Run under an X server (scripts/with-session.sh). A made store with one
// licence; the course service is not reached, so Intro Course opens from the
// store with the offline notice.

#include "CourseFixture.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Service.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WDialog.h"
#include "WFoot.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSegment.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {
int failures = 0;

void Report(bool ok, const QString &path) {
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    if (!ok) ++failures;
}

void Save(QWidget &window, const QString &path) {
    QTest::qWait(400);
    Report(window.grab().save(path), path);
}

// Dialogs are windows of their own: the screen under the main window.
void SaveScreen(QWidget &window, const QString &path) {
    QTest::qWait(400);
    const QRect r = window.frameGeometry();
    Report(QGuiApplication::primaryScreen()
               ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
               .save(path),
           path);
}

void OpenIntro(Win &win) {
    for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
        if (c->searchName == "intro course") win.Course(c->lid, c->cid, false);
    (void)QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 5000);
    for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
        s->SetExpanded(true);
}

void PlayWelcome(Win &win) {
    for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
        if (m->searchName == "welcome") win.Open(m);
    (void)QTest::qWaitFor([&] { return win.LastPosition() >= 3; }, 15000);
}

// A part of Intro Course titled in Farsi, open to the licence, so that the
// pictures show rows of both directions.
bool AddFarsiPart(qint64 video, qint64 audio) {
    QJsonArray data = CourseFixture::IntroData(video, audio);
    data.append(QJsonObject{{"type", "seg"},
                            {"stat", 1},
                            {"name", QString::fromUtf8("بخش فارسی")},
                            {"desc", QString::fromUtf8("<p>یک صفحهٔ کوتاه به فارسی.</p>")}});
    data.append(QJsonObject{{"type", "txt"},
                            {"stat", 1},
                            {"_id", "e6e6e6e6e6e6e6e6e6e6e6e6"},
                            {"name", QString::fromUtf8("الگوهای رنگی")},
                            {"time", 1},
                            {"text", QString::fromUtf8("<p>الگوی آزمایشی.</p>")}});
    QJsonObject user = CourseFixture::User();
    user["limit"] = QJsonObject{{QString::fromLatin1(CourseFixture::Cid().toHex()),
                                 QJsonArray{QJsonArray{1, 6}, QJsonArray{8, 9}}}};
    QSqlQuery q;
    q.prepare("UPDATE courses SET data = ? WHERE cid = ? AND lid = ?");
    q.addBindValue(QJsonDocument(data).toJson(QJsonDocument::Compact));
    q.addBindValue(CourseFixture::Cid());
    q.addBindValue(CourseFixture::Lid());
    if (!q.exec()) return false;
    q.prepare("UPDATE licenses SET user = ?");
    q.addBindValue(QJsonDocument(user).toJson(QJsonDocument::Compact));
    return q.exec();
}

void Round(const QDir &out, const QString &language) {
    const bool english = language == "en";
    Win win;
    win.move(0, 0);
    win.resize(1000, 660);
    if (english) Save(win, out.filePath("library-cover.png"));
    OpenIntro(win);
    Save(win, out.filePath(english ? "offline-notice.png" : "offline-notice-fa.png"));
    PlayWelcome(win);
    win.Play(0);
    win.Main()->ShowBars(true);
    Save(win, out.filePath(english ? "player-bar.png" : "player-bar-fa.png"));
    if (english) {
        // The keys' values over the picture: the volume one step up.
        QTest::keyClick(&win, Qt::Key_Up);
        Save(win, out.filePath("playing-volume.png"));
        // The speed notice, whole, over a playing item.
        win.Main()->Foot()->rate->SetValue(10, false);
        SaveScreen(win, out.filePath("speed-notice.png"));
        for (WDialog *d : win.findChildren<WDialog *>())
            d->close();
        QTest::qWait(700);
    }
    // The English one is also the package's screenshot.
    Save(win, out.filePath(english ? "contents.png" : "contents-fa.png"));
    if (english) {
        QWidget *pane = win.Side()->Course();
        QTest::mouseClick(pane->findChild<QPushButton *>("find"), Qt::LeftButton);
        QTest::keyClicks(pane->findChild<QLineEdit *>(), "zebra");
        (void)QTest::qWaitFor([&] { return static_cast<SCourse *>(pane)->NoMatch()->isVisible(); },
                              5000);
        Save(win, out.filePath("search-empty.png"));
    }
    win.Stop(false, true);
    win.close();
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    out.mkpath(".");
    // Nothing listens there: the opening fails at once and the course opens
    // from the store.
    Service::SetEndpoint("127.0.0.1:9");
    TempDataDir data;
    QTemporaryDir clips;
    qint64 video = 0, audio = 0;
    if (!OpenStore() || !CourseFixture::MakeClips(clips.path(), &video, &audio, 960, 540)) return 1;
    const QString folder = QDir(data.path()).filePath("courses/intro");
    CourseFixture::Pictures(QDir(folder).filePath("data"));
    for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()})
        QFile::copy(QDir(clips.path()).filePath(id.toHex() + ".kavo"),
                    QDir(folder).filePath(id.toHex() + ".kavo"));
    if (!CourseFixture::Seed(folder, video, audio) || !AddFarsiPart(video, audio)) return 1;
    Settings::Install(new Settings);

    QTranslator english;
    Startup::InstallCatalogue(english, "English");
    Settings::Instance().ltr = true;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    Round(out, "en");
    QApplication::removeTranslator(&english);
    QTranslator farsi;
    Startup::InstallCatalogue(farsi, "Farsi");
    Settings::Instance().ltr = false;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    Round(out, "fa");
    return failures;
}
