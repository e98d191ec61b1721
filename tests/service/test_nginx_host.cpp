// Debian's nginx as the plain content host of the fetcher tests: started by
// the test support on 127.0.0.1, serving a publish folder at the content
// address, and each of its switches as a broken or strict host would answer.

#include "NginxLauncher.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The id is 12 bytes, so its hex form is 24 characters long; this is the folder name that Write
// puts the files under.
const QByteArray courseId = QByteArray::fromHex("5c0a11ce0000000000000001");
const QByteArray item = QByteArray::fromHex("aaaa00000000000000000002");
// 300 KiB is 307200 bytes, so its last byte is at offset 307199, which the range rows below rely
// on.
constexpr int fileSize = 300 * 1024;

using Headers = QList<QPair<QByteArray, QByteArray>>;
} // namespace

// Each test starts its own NginxLauncher over the one publish folder that initTestCase fills, so
// no test depends on another's host.
class TestNginxHost : public QObject {
    Q_OBJECT

    QTemporaryDir publish;
    // full is the whole item and low is its first 5000 bytes, so the low variant is a prefix of
    // the full one.
    QByteArray full, low;

    // Creates any missing folders on the way, then writes the bytes to publish/<course hex>/name
    // and checks that every byte was written.
    void Write(const QString &name, const QByteArray &bytes) {
        const QString path = publish.filePath(QString::fromLatin1(courseId.toHex()) + "/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

private slots:
    void initTestCase() {
        // Fails the whole run at once when no nginx binary can be found, rather than letting each
        // test fail on Start.
        QVERIFY2(!NginxLauncher::Program().isEmpty(),
                 "nginx is not installed (scripts/packages.txt)");
        full.resize(fileSize);
        // The fixed seed 7 makes the content the same on every run, and fileSize / 4 quint32
        // values fill exactly the 307200 bytes.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(full.data()), fileSize / 4);
        low = full.left(5000);
        // The low variant sits beside the full file with an "L" before the extension.
        Write(QString::fromLatin1(item.toHex()) + ".kavo", full);
        Write(QString::fromLatin1(item.toHex()) + "L.kavo", low);
    }

    void servesTheContentAddress_data() {
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("lowVariant");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("from");
        QTest::newRow("whole, http") << false << false << "" << QByteArray() << 200 << qint64(0);
        QTest::newRow("whole, https") << true << false << "" << QByteArray() << 200 << qint64(0);
        QTest::newRow("low variant") << false << true << "" << QByteArray() << 200 << qint64(0);
        // The query asks for bytes=1000 but no Range header is sent, so the host must return the
        // whole file from offset 0.
        QTest::newRow("the query is ignored")
            << false << false << "bytes=1000&r=0&f=3&v=33" << QByteArray() << 200 << qint64(0);
        QTest::newRow("Range header") << false << false << "bytes=123457&r=0&f=3&v=33"
                                      << QByteArray("bytes=123457-") << 206 << qint64(123457);
        QTest::newRow("Range header, https")
            << true << false << "" << QByteArray("bytes=1-") << 206 << qint64(1);
        QTest::newRow("Range at the last byte")
            << false << false << "" << QByteArray("bytes=307199-") << 206 << qint64(fileSize - 1);
        // Offset 307200 equals the file size, so no byte can satisfy the range and the host must
        // answer 416.
        QTest::newRow("Range past the end")
            << false << false << "" << QByteArray("bytes=307200-") << 416 << qint64(0);
    }
    void servesTheContentAddress() {
        QFETCH(bool, secure);
        QFETCH(bool, lowVariant);
        QFETCH(QString, query);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, from);
        NginxLauncher host;
        // Each data row starts a fresh host, so the request log checked below holds only this
        // row's request.
        QVERIFY2(host.Start(publish.path()), qPrintable(host.Failure()));
        Headers headers;
        if (!range.isEmpty()) headers << qMakePair(QByteArray("Range"), range);
        const Reply reply = host.ContentGet(
            3, NginxLauncher::ContentPath(courseId, item, lowVariant, query), secure, headers);
        QCOMPARE(reply.status, status);
        const QByteArray &bytes = lowVariant ? low : full;
        // A 416 reply has no file bytes to compare, so it is only checked for the unsatisfied form
        // of Content-Range, which names the total size.
        if (status == 416) {
            QCOMPARE(reply.Header("Content-Range"), QByteArray("bytes */307200"));
        } else {
            // For 200 rows from is 0, so the whole chosen variant is expected; for 206 rows the
            // body is the tail, e.g. 307200 - 123457 = 183743 bytes.
            QCOMPARE(reply.body, bytes.mid(int(from)));
        }
        if (status == 206) {
            // For the row with from 1 this expects "bytes 1-307199/307200", since an open-ended
            // range always runs to the last byte.
            QCOMPARE(
                reply.Header("Content-Range"),
                QString("bytes %1-%2/%3").arg(from).arg(fileSize - 1).arg(fileSize).toLatin1());
        }
        const QList<QJsonObject> requests = host.Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0]["status"].toInt(), status);
        // When no Range header was sent, the logged range must be empty, which compares equal to
        // the empty range column.
        QCOMPARE(requests[0]["range"].toString().toLatin1(), range);
        QCOMPARE(requests[0]["scheme"].toString(), QString(secure ? "https" : "http"));
    }

    void anyLicenceReachesTheFile() {
        // What a plain host gives: no access control at all.
        NginxLauncher host;
        QVERIFY2(host.Start(publish.path()), qPrintable(host.Failure()));
        QString path = NginxLauncher::ContentPath(courseId, item);
        // Zeroes the 24 characters after the leading slash, and the file is still expected in
        // full, so the host never checks that part of the path.
        path.replace(1, 24, QString(24, '0'));
        QCOMPARE(host.ContentGet(0, path).body, full);
        // Using the course id as the item names a file that was never written.
        QCOMPARE(host.ContentGet(0, NginxLauncher::ContentPath(courseId, courseId)).status, 404);
        // Asking for the course folder itself must not produce a listing of the files.
        QCOMPARE(host.ContentGet(0, "/" + QString::fromLatin1(courseId.toHex()) + "/").status, 404);
    }

    void httpsOnly() {
        NginxOptions options;
        options.plainHttp = false;
        NginxLauncher host;
        QVERIFY2(host.Start(publish.path(), options), qPrintable(host.Failure()));
        // With plain HTTP turned off, the launcher reports port 0 for it.
        QCOMPARE(host.HttpPort(), 0);
        const Reply reply = host.ContentGet(1, NginxLauncher::ContentPath(courseId, item), true);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, full);
    }

    void rateLimitedHostStillServesEverything() {
        NginxOptions options;
        // At 2 MiB per second the 300 KiB tail still arrives whole; the limit slows the reply but
        // must not cut it.
        options.rate = 2 * 1024 * 1024;
        NginxLauncher host;
        QVERIFY2(host.Start(publish.path(), options), qPrintable(host.Failure()));
        const Reply reply =
            host.ContentGet(0, NginxLauncher::ContentPath(courseId, item), false,
                            {qMakePair(QByteArray("Range"), QByteArray("bytes=9-"))});
        QCOMPARE(reply.status, 206);
        QCOMPARE(reply.body, full.mid(9));
    }

    void redirections_data() {
        QTest::addColumn<int>("redirect");
        QTest::addColumn<bool>("secure");
        QTest::newRow("loop, http") << int(NginxOptions::Redirect::Loop) << false;
        QTest::newRow("loop, https") << int(NginxOptions::Redirect::Loop) << true;
        QTest::newRow("to https") << int(NginxOptions::Redirect::ToHttps) << false;
    }
    void redirections() {
        QFETCH(int, redirect);
        QFETCH(bool, secure);
        NginxOptions options;
        // The column holds the enum as an int, so it is cast back here.
        options.redirect = NginxOptions::Redirect(redirect);
        NginxLauncher host;
        QVERIFY2(host.Start(publish.path(), options), qPrintable(host.Failure()));
        const QString path = NginxLauncher::ContentPath(courseId, item, false, "bytes=0&r=0");
        const Reply reply = host.ContentGet(2, path, secure);
        QCOMPARE(reply.status, 301);
        const QUrl location(QString::fromLatin1(reply.Header("Location")));
        const bool toHttps = options.redirect == NginxOptions::Redirect::ToHttps;
        // A loop keeps the request's own scheme, while ToHttps always points at HTTPS, even for a
        // plain request.
        QCOMPARE(location.scheme(), QString(toHttps || secure ? "https" : "http"));
        QCOMPARE(location.host(), "dl2." + ServerLauncher::ContentDomain());
        QCOMPARE(location.port(), toHttps || secure ? host.HttpsPort() : host.HttpPort());
        // The redirect must keep the path and the query exactly as they were sent.
        QCOMPARE(location.path() + '?' + location.query(), path);
        if (toHttps) {
            // The HTTPS listener itself serves.
            QCOMPARE(host.ContentGet(2, path, true).body, full);
        }
    }

    void notFoundForEverything() {
        NginxOptions options;
        options.notFound = true;
        NginxLauncher host;
        QVERIFY2(host.Start(publish.path(), options), qPrintable(host.Failure()));
        for (bool secure : {false, true}) {
            const Reply reply =
                host.ContentGet(0, NginxLauncher::ContentPath(courseId, item), secure);
            QCOMPARE(reply.status, 404);
            // Only the first 64 bytes are searched for, which is enough to show that no file
            // content leaked into the error page.
            QVERIFY(!reply.body.contains(full.left(64)));
        }
    }

    // Restarts the same launcher on the ports it held before, now serving normally, so a client
    // that kept those ports finds the host again.
    void comesBackOnItsPorts() {
        NginxOptions options;
        options.notFound = true;
        NginxLauncher host;
        QVERIFY2(host.Start(publish.path(), options), qPrintable(host.Failure()));
        QCOMPARE(host.ContentGet(0, NginxLauncher::ContentPath(courseId, item)).status, 404);
        options.notFound = false;
        options.httpPort = host.HttpPort();
        options.httpsPort = host.HttpsPort();
        // Start is called again on a running launcher, and the test expects it to come back on the
        // same two ports.
        QVERIFY2(host.Start(publish.path(), options), qPrintable(host.Failure()));
        QCOMPARE(host.HttpPort(), options.httpPort);
        QCOMPARE(host.HttpsPort(), options.httpsPort);
        QCOMPARE(host.ContentGet(0, NginxLauncher::ContentPath(courseId, item)).body, full);
    }

    void stopsWithItsLauncher() {
        int port = 0;
        {
            NginxLauncher host;
            QVERIFY2(host.Start(publish.path()), qPrintable(host.Failure()));
            port = host.HttpPort();
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        // Nothing may answer on the old HTTP port within a second once its launcher is gone.
        QVERIFY(!socket.waitForConnected(1000));
    }
};

// The tests need no GUI, so a core application event loop is enough.
QTEST_GUILESS_MAIN(TestNginxHost)
#include "test_nginx_host.moc"
