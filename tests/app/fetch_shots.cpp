// Pictures of playing while the file arrives, for looking at by eye:
//   fetch_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh) with ORVELLA_TEST_BINARY
// set to the build tree. The real orvella-server serves a course; the main
// window adds it by its code, opens it and plays a video whose file is
// missing. In English and in Farsi: the loading overlay once the host has
// failed for ten passes, then a video playing while the rest arrives.

#include "Decoder.h"
#include "EngineFixtures.h"
#include "MLoad.h"
#include "SCourse.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {
// Starts a real server on a temporary folder holding a course with two generated videos and a
// covering licence, and points the service and content endpoints at it. It then runs one round
// each in English and Farsi. Each round opens a fresh window, activates the code only on the first
// round, opens the course, and uses the server's /faults control first to fail every content
// request and then to throttle it, saving a window grab for each state. Setup failures return 1
// and a missing argument returns 2; otherwise failed saves are summed into the exit code.
const QString code = "FETCH-SHOTS-1";
// The licence id given to the covering licence; the same value opens the course through
// win.Course.
const QByteArray lid = QByteArray::fromHex("5e5e000000000000000000a1");
const QByteArray licenceKey(32, '\x44');
// The ids of the two generated clips, as 24 hex digits; the course data names the clip whose id
// matches talk "Talk" and gives it 40000, and names the other "Second" with 20000.
const QString talk = "f1f1f1f1f1f1f1f1f1f1f1f1";
const QString second = "f2f2f2f2f2f2f2f2f2f2f2f2";

// Creates the parent folders first; returns true only when the file opens and every byte is
// written.
bool Write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Returns the result instead of counting it; the callers add to failures with `|| ++failures`.
bool Save(QWidget &window, const QString &path) {
    QTest::qWait(300);
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

WMedia *Row(Win &win, const QString &name) {
    for (WMedia *m : win.Side()->Course()->List()->findChildren<WMedia *>())
        if (m->searchName == name) return m;
    return nullptr;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fetch_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    out.mkpath(".");
    // root is the server's folder: courses/<cid> holds the clips and course.json, licences.json
    // sits beside it, and state is a subfolder passed to Start.
    QTemporaryDir root;
    const QString cid = EngineFixtures::CourseId().toHex();
    const QString folder = root.filePath("courses/" + cid);
    QDir().mkpath(folder);
    // The 40 and 20 passed here line up with the 40000 and 20000 time values written into the
    // course data below.
    const auto video = EngineFixtures::Make(folder, talk, 40, 640, 360);
    const auto other = EngineFixtures::Make(folder, second, 20, 320, 180);
    // An empty path means that making the clip failed.
    if (video.path.isEmpty() || other.path.isEmpty()) return 1;
    // The course data is one segment row followed by one vid row per clip, in the order video,
    // other.
    QJsonArray data{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Streaming"}}};
    for (const auto &clip : {video, other})
        data.append(QJsonObject{{"type", "vid"},
                                {"stat", 1},
                                {"_id", QString(clip.item.id.toHex())},
                                {"name", clip.item.id.toHex() == talk ? "Talk" : "Second"},
                                {"time", clip.item.id.toHex() == talk ? 40000 : 20000},
                                {"size", QJsonArray{double(clip.item.size[0]), 0}},
                                {"cdn", QJsonArray{3, 0}}});
    const QJsonObject course{{"info", QJsonObject{{"_id", cid}, {"name", "Fetch Course"}}},
                             {"data", data},
                             {"rev", 1},
                             {"key", QString(62, '0')}};
    const QJsonObject licences{{"licences", QJsonArray{ServerLauncher::CoveringLicence(
                                                code, lid, licenceKey, cid, "Shots")}}};
    // Short-circuits, so licences.json is not written when course.json fails.
    if (!Write(folder + "/course.json", QJsonDocument(course).toJson()) ||
        !Write(root.filePath("licences.json"), QJsonDocument(licences).toJson()))
        return 1;
    ServerLauncher server;
    if (!server.Start(root.path(), root.filePath("state"))) return 1;
    // The HTTPS port becomes the main endpoint and the HTTP port the content endpoint; the CA file
    // comes from the launcher's folder.
    Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
    Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
    Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");

    TempDataDir home;
    if (!OpenStore()) return 1;
    Settings::Install(new Settings);
    Settings::Instance().pcache = 1;
    const QString videos = QDir(home.path()).filePath("videos");
    int failures = 0;
    // Activation runs on the first round only; the Farsi round's new window uses the same store.
    bool activated = false;
    for (const QString language : {"English", "Farsi"}) {
        QTranslator catalogue;
        // Only Farsi installs a catalogue, so the English round runs without one; catalogue is
        // destroyed at the end of each pass.
        if (language == "Farsi") Startup::InstallCatalogue(catalogue, language);
        Settings::Instance().ltr = language == "English";
        QApplication::setLayoutDirection(language == "English" ? Qt::LeftToRight : Qt::RightToLeft);
        // Removes the previous round's downloaded files and clears any faults it left behind, so
        // each round starts from a missing file.
        QDir(videos).removeRecursively();
        server.Control("DELETE", "/faults");
        Win win;
        // Any folder question is answered with videos/chosen, so no dialog waits for input.
        win.askFolder = [&](const QString &, const QString &) {
            return QDir(videos).filePath("chosen");
        };
        win.resize(1100, 650);
        if (!QTest::qWaitForWindowExposed(&win)) return 1;
        if (!activated) {
            int result = -1;
            win.Activate(code, [&result](int r) { result = r; });
            // result stays -1 until the callback runs; with no answer within 20 s the program
            // exits with 1.
            if (!QTest::qWaitFor([&] { return result >= 0; }, 20000)) return 1;
            activated = true;
        }
        win.Course(lid, EngineFixtures::CourseId(), false);
        (void)QTest::qWaitFor([&] { return win.Side()->Course()->isVisible(); }, 20000);
        for (WSegment *s : win.Side()->Course()->List()->findChildren<WSegment *>())
            s->SetExpanded(true);

        // Every request fails: from the tenth pass on the overlay says why.
        server.Control("POST", "/faults", {{"route", "content"}, {"status", 404}});
        if (WMedia *row = Row(win, "second")) win.Open(row);
        QLabel *message = win.Main()->Loading()->findChild<QLabel *>("message");
        (void)QTest::qWaitFor([&] { return message->isVisible(); }, 30000);
        Save(win, out.filePath("fetch-failing-" + language + ".png")) || ++failures;

        // A slow host: the video plays while the rest arrives.
        server.Control("DELETE", "/faults");
        server.Control("POST", "/faults",
                       {{"route", "content"}, {"rate", double(QFileInfo(video.path).size() / 20)}});
        if (WMedia *row = Row(win, "talk")) win.Open(row);
        (void)QTest::qWaitFor([&] { return win.LastPosition() >= 4; }, 30000);
        win.Main()->ShowBars(true);
        Save(win, out.filePath("fetch-playing-" + language + ".png")) || ++failures;
        // Stops the window's playback and its engine before win is destroyed at the end of the
        // pass.
        win.Stop(true, true);
        win.Engine()->Stop(true);
    }
    return failures;
}
