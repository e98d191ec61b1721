// The main window for an outside reader of the accessibility bus:
//   a11y_child
// Makes a store with Intro Course, opens it, unfolds its segments and plays
// its video, then prints "READY" and runs until its input closes.

#include "CourseFixture.h"
#include "PlaybackSession.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Service.h"
#include "Settings.h"
#include "SoundOutput.h"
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
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    // The toolkit joins the accessibility bus in the background; the fixture
    // below keeps the event loop busy for seconds, which that must not meet.
    (void)QTest::qWaitFor([] { return QDBusConnection(QStringLiteral("a11y")).isConnected(); },
                          10000);
    QTest::qWait(3000);
    TempDataDir data;
    QTemporaryDir clips;
    qint64 video = 0, audio = 0;
    if (!OpenStore() || !CourseFixture::MakeClips(clips.path(), &video, &audio)) return 1;
    const QString folder = QDir(data.path()).filePath("courses/intro");
    QDir().mkpath(folder);
    for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()})
        QFile::copy(QDir(clips.path()).filePath(id.toHex() + ".kavo"),
                    QDir(folder).filePath(id.toHex() + ".kavo"));
    if (!CourseFixture::Seed(folder, video, audio)) return 1;
    Service::SetEndpoint("127.0.0.1:9");
    Settings::Install(new Settings);
    Settings::Instance().ltr = true;
    Settings::Instance().pratea = true;
    int status = 0;
    {
        Win win;
        win.resize(1100, 650);
        for (WCourse *c : win.Side()->Courses()->findChildren<WCourse *>())
            if (c->searchName == "intro course") win.Course(c->lid, c->cid, false);
        if (!QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 10000)) return 1;
        for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
            s->SetExpanded(true);
        for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
            if (m->searchName == "welcome") win.Open(m);
        if (!QTest::qWaitFor([&] { return win.Playing() && win.LastPosition() >= 1; }, 20000))
            return 1;
        win.Main()->ShowBars(true);
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
        });
        std::printf("READY\n");
        std::fflush(stdout);
        status = app.exec();
        win.Stop(true, true);
        win.Playback()->Shutdown();
    }
    SoundOutput::LeaveProcess(status);
}
