// A player process for the kill test: adds the course when the store has
// none, opens it through a sync, and then plays its video over and over,
// seeking between marks, leaving the item (which stores the position and
// queues the watch report) and queueing reports of its own, until it is
// killed. Each report the store has taken is said on stdout as
// "queued <row> <body hex>". In the final mode it stops once a play has
// reached two seconds and every waiting report has been delivered.
//   kill_child ENDPOINT CONTENT_ENDPOINT CA CODE LID CID FOLDER SEED run|final
#include "CourseSession.h"
#include "Decoder.h"
#include "PlaybackSession.h"
#include "SCourse.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"
#include "WMedia.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

namespace {
void Say(const QString &line) {
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

qint64 Number(const QString &sql) {
    QSqlQuery query(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Says every report the store has taken since the last call.
void SayQueued(qint64 &seen) {
    QSqlQuery query;
    query.prepare("SELECT id, body FROM uploads WHERE id > ? ORDER BY id");
    query.addBindValue(seen);
    query.exec();
    while (query.next()) {
        seen = query.value(0).toLongLong();
        Say(QString("queued %1 %2").arg(seen).arg(QString(query.value(1).toByteArray().toHex())));
    }
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 10) return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvella");
    if (!OpenStore()) return 3;
    Settings::Install(new Settings);
    Settings::Instance().ltr = true;
    Settings::Instance().pcache = 1;
    Service::SetEndpoint(argv[1]);
    Service::SetContentEndpoint(argv[2]);
    Service::SetTrustedCa(argv[3]);
    // Failed posts come again within the run, so kills land mid-retry too.
    Service::SetRetryPauses({300, 2000});
    const QString code = argv[4];
    const QByteArray lid = QByteArray::fromHex(argv[5]);
    const QByteArray cid = QByteArray::fromHex(argv[6]);
    const QString folder = argv[7];
    QRandomGenerator random(QByteArray(argv[8]).toUInt());
    const bool final = QByteArray(argv[9]) == "final";

    qint64 seen = qMax<qint64>(0, Number("SELECT max(id) FROM uploads"));
    Win win;
    win.askFolder = [folder](const QString &, const QString &) { return folder; };
    Say("started");
    if (Number("SELECT count(*) FROM licenses") == 0) {
        Say("activating");
        int result = -1;
        win.Activate(code, [&result](int r) { result = r; });
        if (!QTest::qWaitFor([&] { return result >= 0; }, 30000)) return 4;
        Say(QString("activated %1").arg(result));
        if (result != CourseSession::Added) return 5;
    }
    Say("syncing");
    win.Course(lid, cid, false);
    if (!QTest::qWaitFor([&] { return win.Side()->isEnabled() && win.CourseOpen(); }, 60000))
        return 6;
    Say("opened");
    // A report at once, so that early kills find one on its way too.
    if (WMedia *row = win.Side()->Course()->List()->findChild<WMedia *>()) {
        win.Upload(-1, row->id.left(12) + QByteArray::fromHex("00000001"), false);
        SayQueued(seen);
    }

    for (int pass = 0;; ++pass) {
        WMedia *row = win.Side()->Course()->List()->findChild<WMedia *>();
        if (!row) return 7;
        Say("playing");
        win.Open(row);
        if (!QTest::qWaitFor([&] { return win.LastPosition() >= 2; }, 60000)) return 8;
        if (final) Say("played");
        // Jumps between marks close one watched interval and open the next.
        for (int mark = 0; mark < 3; ++mark) {
            win.Playback()->Seek(int(random.bounded(20)), 0);
            QTest::qWait(int(random.bounded(200, 900)));
        }
        QByteArray payload = row->id.left(12);
        payload += char(pass >> 8);
        payload += char(pass);
        payload += char(0);
        payload += char(1 + random.bounded(100));
        win.Upload(-1, payload, false);
        win.Stop(false, false);
        SayQueued(seen);
        if (final) break;
    }
    if (!QTest::qWaitFor([] { return Number("SELECT count(*) FROM uploads WHERE id > 0") == 0; },
                         90000))
        return 9;
    Say("delivered");
    win.Engine()->Stop(true);
    return 0;
}
