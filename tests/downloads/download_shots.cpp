// Pictures of the download list for looking at by eye:
//   download_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh). The main window with the
// download list open, against the real course server: a finished row, a
// refused row with its words, a row being fetched (slowly) with its speed
// and time left, and a queued row whose addition the notice confirms; then
// the empty list with the window off; in English and in Farsi.
#include "AccessMaterial.h"
#include "BButton.h"
#include "CourseStore.h"
#include "SCourses.h"
#include "SDownloads.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WDownload.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTranslator>
#include <cstdio>

namespace {
const QByteArray lid = QByteArray::fromHex("5f1e00000000000000000d01");
const QByteArray cid = QByteArray::fromHex("5f1e00000000000000000c01");
const QByteArray licenceKey(32, '\x33');
const QByteArray slow = QByteArray::fromHex("5f1e000000000000000000c3");
const QByteArray refused = QByteArray::fromHex("5f1e000000000000000000d4");
const QByteArray waiting = QByteArray::fromHex("5f1e000000000000000000e5");
const QByteArray finished = QByteArray::fromHex("5f1e000000000000000000f6");
constexpr qint64 size = 200000;

// Returns true only when the file opens for writing and every byte goes in; an existing file is
// truncated.
bool Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Grabs the screen from 0,0 rather than the window, at 1600 by 600. Anything drawn beside the
// 1000-wide window placed at 0,0 is therefore in the picture too. It waits 300 ms first for
// painting.
bool Shot(const QString &path) {
    QTest::qWait(300);
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1600, 600).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

void Pictures(const QDir &out, const QString &prefix, ServerLauncher &server, int &failures,
              const QString &folder) {
    // Each run starts from an empty downloads table and only the one throttling rule on the
    // server. This keeps the Farsi run from inheriting the English run's rows or faults.
    QSqlQuery("DELETE FROM downloads").exec();
    server.Control("DELETE", "/faults");
    server.Control("POST", "/faults", QJsonObject{{"route", "content"}, {"rate", 20000}});
    Win win;
    win.resize(1000, 600);
    win.move(0, 0);
    SDownloads *pane = win.Side()->findChild<SDownloads *>();
    // A fixed 02:00 lies inside the 1-to-5 window, so the worker starts at once. The later
    // SetWindow(-1, 0) turns the window off.
    pane->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(2, 0)); };
    pane->SetWindow(1, 5);
    win.Side()->Courses()->downloads->click();
    // Already whole on disk: done at its turn.
    QByteArray whole(int(184 + size), '\x5c');
    whole[0] = 3;
    Write(QDir(folder).filePath(finished.toHex() + ".kavo"), whole);
    pane->AddItem(lid, cid, finished, 0, size, "Lesson 1: Welcome");
    pane->AddItem(lid, cid, refused, 0, 1000, "Lesson 7: what the licence does not open");
    pane->AddItem(lid, cid, slow, 0, size, "Lesson 2: Sorting in linear time, a long title");
    (void)QTest::qWaitFor(
        [&] {
            // Waits until only the refused and slow rows remain, since the finished row has left
            // Rows(). The first must be in state 499, and the slow row's status must show two "·"
            // separators: percent, speed and time left. The result is ignored, so the picture is
            // taken even on time-out.
            return pane->Rows().size() == 2 && pane->Rows()[0]->State() == 499 &&
                   pane->Rows()[1]->Status()->text().contains(QRegularExpression("·.*·"));
        },
        15000);
    // The last addition, with the notice that confirms it.
    pane->AddItem(lid, cid, waiting, 0, size, "Lesson 3: Hash tables");
    if (!Shot(out.filePath(prefix + ".png"))) ++failures;
    // Clears finished rows, removes every remaining row and turns the window off, for the
    // empty-and-off picture.
    pane->ClearFinished();
    for (WDownload *row : pane->Rows())
        pane->RemoveItem(row);
    pane->SetWindow(-1, 0);
    if (!Shot(out.filePath(prefix + "-empty-off.png"))) ++failures;
    win.close();
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: download_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    out.mkpath(".");
    TempDataDir data;
    // root is the tree the server serves and keeps its state in. folder is the player's own course
    // folder, where fetched files land.
    QTemporaryDir root, folder;
    const QString served = root.filePath("courses/" + cid.toHex());
    QDir().mkpath(served);
    QByteArray bytes(int(184 + size), '\x5c');
    bytes[0] = 3;
    QJsonArray items;
    int n = 0;
    // All four items are written from the same bytes. The refused one is cut to 1184 bytes, which
    // under the 184 + size layout matches its listed size of 1000.
    for (const QByteArray &mid : {slow, waiting, refused, finished}) {
        Write(QDir(served).filePath(mid.toHex() + ".kavo"),
              mid == refused ? bytes.left(1184) : bytes);
        items.append(QJsonObject{{"type", "vid"},
                                 {"_id", QString(mid.toHex())},
                                 {"name", QString::number(++n)},
                                 {"size", QJsonArray{double(mid == refused ? 1000 : size), 0}}});
    }
    const QJsonObject info{{"_id", QString(cid.toHex())}, {"name", "Algorithms"}};
    Write(QDir(served).filePath("course.json"),
          QJsonDocument(QJsonObject{{"info", info}, {"data", items}, {"rev", 1}}).toJson());
    Write(root.filePath("licences.json"),
          QJsonDocument(QJsonObject{{"licences",
                                     QJsonArray{QJsonObject{
                                         {"code", "SHOTS"},
                                         {"lid", QString(lid.toHex())},
                                         {"key", QString(licenceKey.toHex())},
                                         {"courses", QJsonArray{QString(cid.toHex())}},
                                         {"limit", QJsonObject{{QString(cid.toHex()),
                                                                QJsonArray{QJsonArray{1, 2}}}}}}}}})
              .toJson());
    ServerLauncher server;
    // Ends with 1 if the server does not start. Its HTTPS port becomes the main endpoint and its
    // HTTP port the content endpoint, trusted through the launcher's CA file.
    if (!server.Start(root.path(), root.filePath("state"))) return 1;
    Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
    Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
    Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");
    if (!OpenStore()) return 1;
    Settings::Install(new Settings);
    // Adds the same course to the player's library under this licence, with its files kept in
    // folder.
    LicenceRecord record;
    record.lid = lid;
    record.did = QByteArray(16, 'd');
    record.wrappedKey = AccessMaterial::Wrap(licenceKey);
    record.courses << LicenceRecord::Course{cid, info, folder.path()};
    if (!CourseStore::AddLicence(record, 1)) return 1;

    int failures = 0;
    QTranslator english;
    Startup::InstallCatalogue(english, "English");
    Settings::Instance().ltr = true;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    Pictures(out, "downloads", server, failures, folder.path());
    // English is removed by hand here because its translator lives on to the end of main.
    QCoreApplication::removeTranslator(&english);
    QTranslator farsi;
    Startup::InstallCatalogue(farsi, "Farsi");
    Settings::Instance().ltr = false;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Removes the files the English run fetched, so the Farsi run's rows are fetched again rather
    // than found complete. Pictures writes the finished file anew.
    for (const QByteArray &mid : {slow, waiting, finished})
        QFile::remove(QDir(folder.path()).filePath(mid.toHex() + ".kavo"));
    Pictures(out, "downloads-fa", server, failures, folder.path());
    return failures;
}
