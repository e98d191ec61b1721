// The main window against the real orvella-server over real HTTPS on
// 127.0.0.1: adding a course by its licence code, the course sync, the
// version check, the pictures and the upload queue, checked in the store
// and in the server's own journal of what it received.

#include "AccessMaterial.h"
#include "BLoad.h"
#include "CourseSession.h"
#include "Decoder.h"
#include "ExamRules.h"
#include "ExamRunner.h"
#include "MError.h"
#include "MExam.h"
#include "OwnFiles.h"
#include "ProgressStore.h"
#include "ReportQueue.h"
#include "SCourse.h"
#include "SCourses.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WDialog.h"
#include "WExam.h"
#include "WMain.h"
#include "WMedia.h"
#include "WQuestion.h"
#include "WSide.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTimer>
#include <QtEndian>
#include <QtTest>
#include <memory>

namespace {
const QString code = "ORV-TEST-0001";
const QString secondCode = "ORV-TEST-0002";
const QByteArray lid = QByteArray::fromHex("7e57000000000000000000a1");
const QByteArray secondLid = QByteArray::fromHex("7e57000000000000000000a2");
const QByteArray licenceKey = QByteArray(32, '\x61');
const QByteArray cid = QByteArray::fromHex("c0c0000000000000000000c1");
const QByteArray videoId = QByteArray::fromHex("e1e1e1e1e1e1e1e1e1e1e1e1");
const QByteArray examId = QByteArray::fromHex("e5e5e5e5e5e5e5e5e5e5e5e5");
constexpr qint64 revision = 1700000000123;

QString Hex(const QByteArray &b) {
    return QString::fromLatin1(b.toHex());
}

bool Write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QJsonObject Info() {
    return {{"_id", Hex(cid)}, {"name", "Server Course"}, {"img", "cover.png"}};
}

QJsonArray Data() {
    return {QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Part"}, {"img", "seg.png"}},
            QJsonObject{{"type", "vid"},
                        {"stat", 1},
                        {"_id", Hex(videoId)},
                        {"name", "Talk"},
                        {"time", 30000},
                        {"size", QJsonArray{1000, 0}},
                        {"cdn", QJsonArray{1, 0}},
                        {"items", QJsonArray{QJsonObject{{"name", "Start"}, {"time", 0}}}}},
            QJsonObject{
                {"type", "txt"},
                {"stat", 1},
                {"_id", "e4e4e4e4e4e4e4e4e4e4e4e4"},
                {"name", "Page"},
                {"imgs", QJsonArray{"page.png", "../evil.png", "/tmp/evil.png", "sub/evil.png"}}},
            // Online, so every attempt is reported and the server has a say
            // in the retake wait of ten minutes.
            QJsonObject{{"type", "exm"},
                        {"stat", 1},
                        {"_id", Hex(examId)},
                        {"name", "Check"},
                        {"exam", QJsonObject{{"mark", 100}, {"wait", 10}, {"online", 1}}},
                        {"items", QJsonArray{QJsonObject{{"_id", "f1f1f1f1f1f1f1f1f1f1f1f1"},
                                                         {"desc", "Ready?"},
                                                         {"opts", QJsonArray{"yes", "no"}}}}}}};
}

QByteArray Png() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QString DialogText(const QWidget *dialog) {
    QString text;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        text += label->text();
    return text;
}

QStringList ButtonTexts(const QWidget *dialog) {
    QStringList texts;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        texts << button->text();
    return texts;
}

// Answers the modal dialogs that open next, one button each in order;
// what each said goes to said.
void AnswerModals(const QStringList &buttons, QStringList *said) {
    auto *poll = new QTimer;
    auto *answered = new QList<QPointer<WDialog>>;
    QObject::connect(poll, &QTimer::timeout, [poll, answered, buttons, said] {
        auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget());
        if (!dialog || answered->contains(dialog)) return;
        const QString button = buttons.value(answered->size());
        *answered << dialog;
        *said << DialogText(dialog);
        if (answered->size() == buttons.size()) {
            poll->stop();
            poll->deleteLater();
            delete answered;
        }
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == button) b->click();
    });
    poll->start(10);
}

QList<QJsonObject> Lines(const QString &path) {
    return ServerLauncher::JournalLines(path);
}
} // namespace

class TestWinService : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    ServerLauncher server;
    std::unique_ptr<TempDataDir> data;
    std::unique_ptr<SmallDisk> disk; // a full disk's, while a test has one
    std::unique_ptr<Win> win;
    QString videos;

    QString State() { return root.filePath("state"); }
    QList<QJsonObject> Received(const QString &route) {
        QList<QJsonObject> out;
        for (const QJsonObject &o : Lines(State() + "/received.jsonl"))
            if (o["route"].toString() == route) out << o;
        return out;
    }
    QList<QJsonObject> Requests(const QString &route) {
        QList<QJsonObject> out;
        for (const QJsonObject &o : Lines(State() + "/requests.jsonl"))
            if (o["route"].toString() == route) out << o;
        return out;
    }
    void Journals() {
        QFile::remove(State() + "/received.jsonl");
        QFile::remove(State() + "/requests.jsonl");
    }
    QString OverlayText() { return win->Main()->Error()->findChild<QLabel *>("message")->text(); }
    bool OverlayShown() { return win->Main()->Error()->isVisible(); }
    void Start() {
        win = std::make_unique<Win>();
        win->askFolder = [this](const QString &, const QString &suggested) {
            // The suggestion is checked by the test; the files go to its own folder.
            lastSuggested = suggested;
            return QDir(videos).filePath("chosen");
        };
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }
    // Closing the window quits the application's loop, which would end
    // every later wait of the test; the window is stopped and deleted
    // instead, as the entry point does after the loop.
    void Close() {
        win->Stop(true, true);
        win->Engine()->Stop(true);
        win.reset();
    }
    void Restart() {
        Close();
        Start();
    }
    int Activate(const QString &text) {
        int result = -1;
        win->Activate(text, [&result](int r) { result = r; });
        if (!QTest::qWaitFor([&] { return result >= 0; }, 20000)) return -2;
        return result;
    }
    QVariant Value(const QString &sql) {
        QSqlQuery q(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    void OpenCourse() {
        win->Course(lid, cid, false);
        QTRY_VERIFY_WITH_TIMEOUT(win->Side()->isEnabled(), 20000);
    }
    QString lastSuggested;
    // Opens the course's exam; with an answer, starts it (the server is
    // asked first), gives that answer and ends the attempt.
    MExam *TakeExam(int answer = -1) {
        MExam *view = win->Main()->Exam();
        WExam *row = win->Side()->Course()->List()->findChild<WExam *>();
        if (!row) return nullptr;
        win->Open(row);
        if (answer < 0) return view;
        QTest::mouseClick(view->StartButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([view] { return view->Active(); }, 20000)) return nullptr;
        QTest::mouseClick(view->Questions()[0]->group->button(answer), Qt::LeftButton);
        QTest::mouseClick(view->EndButton(), Qt::LeftButton);
        return view;
    }
    // A fresh connection for each call: the launcher's empty-bodied posts
    // are cancelled on a kept-alive connection.
    int Control(const QByteArray &method, const QString &path, const QJsonObject &body = {}) {
        server.NewConnections();
        return server.Control(method, path, body).status;
    }

private slots:
    void initTestCase() {
        QVERIFY(root.isValid());
        const QJsonObject licences{
            {"licences",
             QJsonArray{
                 QJsonObject{{"code", code},
                             {"lid", Hex(lid)},
                             {"key", Hex(licenceKey)},
                             {"courses", QJsonArray{Hex(cid)}},
                             {"confs", 0},
                             {"limit", QJsonObject{{Hex(cid), QJsonArray{QJsonArray{1, 10}}}}},
                             {"info", QJsonObject{{"name", "Test licence"}}}},
                 QJsonObject{{"code", secondCode},
                             {"lid", Hex(secondLid)},
                             {"key", Hex(QByteArray(32, '\x62'))},
                             {"courses", QJsonArray{Hex(cid)}},
                             {"confs", 0},
                             {"info", QJsonObject{{"name", "Second"}}}}}}};
        QVERIFY(Write(root.filePath("content/licences.json"), QJsonDocument(licences).toJson()));
        const QJsonObject course{{"info", Info()},
                                 {"data", Data()},
                                 {"rev", double(revision)},
                                 {"key", QString(62, 'a')}};
        const QString folder = root.filePath("content/courses/" + Hex(cid));
        QVERIFY(Write(folder + "/course.json", QJsonDocument(course).toJson()));
        for (const char *name : {"cover.png", "seg.png", "page.png"})
            QVERIFY(Write(folder + "/img/" + name, Png()));
        QVERIFY(server.Start(root.filePath("content"), State()));
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");
    }

    void init() {
        Service::SetDeadlines({});
        Service::SetRetryPauses({});
        QCOMPARE(Control("POST", "/reset", {{"all", true}}), 200);
        QCOMPARE(Control("POST", "/version", {{"lowest", 33}, {"newest", 33}}), 200);
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        Journals();
        data = std::make_unique<TempDataDir>();
        videos = QDir(data->path()).filePath("videos");
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        Settings::Instance().ltr = true;
        Start();
    }

    void cleanup() {
        for (WDialog *d : win->findChildren<WDialog *>())
            delete d;
        Close();
        QSqlDatabase::database().close();
        // What a test made read-only is the owner's again.
        const QString folder = data->storeFolder();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QFile::setPermissions(folder + "/qx5.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        disk.reset();
        data.reset();
    }

    void cleanupTestCase() { server.Stop(); }

    // A code becomes a stored licence with its key wrapped, the course is
    // listed, opens through a real sync and fetches its pictures.
    void activationThenOpening() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        QCOMPARE(Value("SELECT hex(lid) FROM licenses").toString().toLower(), Hex(lid));
        const QByteArray stored = Value("SELECT key FROM licenses").toByteArray();
        QVERIFY(!stored.contains(licenceKey));
        QCOMPARE(AccessMaterial::Unwrap(stored), licenceKey);
        QCOMPARE(Value("SELECT length(did) FROM licenses").toInt(), 16);
        QCOMPARE(Value("SELECT length(enc) FROM licenses").toInt(), 43);
        QVERIFY(lastSuggested.endsWith("/Server Course"));
        QCOMPARE(Value("SELECT path FROM courses").toString(), QDir(videos).filePath("chosen"));
        // The new course is listed at once.
        QTRY_COMPARE(win->Side()->Courses()->findChildren<WCourse *>().size(), 1);

        QVERIFY(Value("SELECT sync FROM courses").isNull());
        OpenCourse();
        QVERIFY(win->CourseOpen());
        QVERIFY(win->Side()->Course()->isVisible());
        QVERIFY(!OverlayShown());
        QCOMPARE(Value("SELECT sync FROM courses").toLongLong(), revision);
        QCOMPARE(QJsonDocument::fromJson(Value("SELECT info FROM courses").toByteArray())
                     .object()
                     .value("name")
                     .toString(),
                 QString("Server Course"));
        QCOMPARE(Value("SELECT length(sec) FROM licenses").toInt(), 20);
        // The body the server took: did, lid, cid, marker 0 for NULL and
        // four zero bytes before any session.
        const auto syncs = Received("sync");
        QCOMPARE(syncs.size(), 1);
        QCOMPARE(syncs[0]["status"].toInt(), 200);
        QCOMPARE(syncs[0]["lid"].toString(), Hex(lid));
        QCOMPARE(syncs[0]["cid"].toString(), Hex(cid));
        QCOMPARE(syncs[0]["did"].toString(), Hex(Value("SELECT did FROM licenses").toByteArray()));
        QCOMPARE(syncs[0]["sync"].toDouble(), 0.0);
        QCOMPARE(syncs[0]["tag"].toString(), QString("00000000"));
        // Pictures of the description and of the contents.
        const QDir pictures(QDir(videos).filePath("chosen/data"));
        for (const char *name : {"cover.png", "seg.png", "page.png"})
            QTRY_VERIFY2(pictures.exists(name), name);
        QCOMPARE(QFile(pictures.filePath("seg.png")).size(), qint64(Png().size()));
    }

    // The second sync sends the kept marker and session bytes and gets no
    // description: info, data and sync stay, sec and user are renewed.
    void syncWithoutDescription() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        const QByteArray sec = Value("SELECT sec FROM licenses").toByteArray();
        win->CloseCourse(0, 0, QString());
        QVERIFY(QSqlQuery().exec("UPDATE courses SET info='{\"name\":\"Kept\"}', data='[]'"));
        QVERIFY(QSqlQuery().exec("UPDATE licenses SET user='{\"old\":1}'"));
        Journals();
        OpenCourse();
        QVERIFY(win->CourseOpen());
        const auto syncs = Received("sync");
        QCOMPARE(syncs.size(), 1);
        QCOMPARE(syncs[0]["sync"].toDouble(), double(revision));
        QCOMPARE(syncs[0]["tag"].toString(), Hex(sec.mid(8, 4)));
        QVERIFY(syncs[0]["tagMatches"].toBool());
        QCOMPARE(Value("SELECT info FROM courses").toString(), QString("{\"name\":\"Kept\"}"));
        QCOMPARE(Value("SELECT data FROM courses").toString(), QString("[]"));
        QCOMPARE(Value("SELECT sync FROM courses").toLongLong(), revision);
        const QByteArray renewed = Value("SELECT sec FROM licenses").toByteArray();
        QCOMPARE(renewed.size(), 20);
        QVERIFY(renewed != sec);
        const QJsonObject user =
            QJsonDocument::fromJson(Value("SELECT user FROM licenses").toByteArray()).object();
        QVERIFY(!user.contains("old"));
        QVERIFY(user.contains("limit"));
    }

    void refusedCodes() {
        QCOMPARE(Activate("NO-SUCH-CODE"), int(CourseSession::WrongCode));
        QTRY_VERIFY(!win->findChildren<WDialog *>().isEmpty());
        QCOMPARE(Value("SELECT count(*) FROM licenses").toInt(), 0);
        QCOMPARE(Activate(code), int(CourseSession::Added));
        QCOMPARE(Activate(code), int(CourseSession::UsedCode));
        QCOMPARE(Value("SELECT count(*) FROM licenses").toInt(), 1);
        Service::SetEndpoint("127.0.0.1:9");
        QCOMPARE(Activate(secondCode), int(CourseSession::NoNetwork));
        QCOMPARE(Value("SELECT count(*) FROM licenses").toInt(), 1);
    }

    // The "Add Course" dialog: a refused code keeps the dialog with the
    // reason and the code selected for retyping; a good one closes it.
    void addCourseDialogKeepsRefusedCode() {
        win->AddCourse();
        // The dialog deletes itself once it closes, which may happen inside a wait.
        QPointer<WDialog> dialog;
        for (WDialog *d : win->findChildren<WDialog *>())
            if (d->isVisible() && d->findChild<QLineEdit *>("code")) dialog = d;
        QVERIFY(dialog);
        auto *edit = dialog->findChild<QLineEdit *>("code");
        auto *problem = dialog->findChild<QLabel *>("error");
        QVERIFY(problem && problem->isHidden());
        QPushButton *activate = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == "Activate") activate = b;
        QVERIFY(activate);

        QTest::keyClicks(edit, "NO-SUCH-CODE");
        QTest::mouseClick(activate, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(problem->isVisible(), 20000);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isEnabled());
        QCOMPARE(problem->text(), QString("Lcn Wrong."));
        QCOMPARE(edit->text(), QString("NO-SUCH-CODE"));
        QCOMPARE(edit->selectedText(), edit->text());
        // No second message on top of the dialog.
        int open = 0;
        for (WDialog *d : win->findChildren<WDialog *>())
            open += d->isVisible();
        QCOMPARE(open, 1);

        // Typing over the selection replaces the code; Enter submits.
        QTest::keyClicks(edit, code);
        QCOMPARE(edit->text(), code);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || dialog->isHidden(), 20000);
        QCOMPARE(Value("SELECT count(*) FROM licenses").toInt(), 1);
    }

    void statusEndsOpening() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        QCOMPARE(Control("POST", "/faults", {{"route", "sync"}, {"status", 404}}), 200);
        OpenCourse();
        QVERIFY(!win->CourseOpen());
        QVERIFY(OverlayShown());
        QCOMPARE(OverlayText(), QString("Unknown Error 404-0."));
        QVERIFY(!win->Side()->Course()->isVisible());
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
    }

    void offlineNoticeAndRetry_data() {
        QTest::addColumn<bool>("wrongCertificate");
        QTest::addColumn<int>("detail");
        QTest::newRow("server down") << false << int(QNetworkReply::ConnectionRefusedError);
        QTest::newRow("certificate not trusted")
            << true << int(QNetworkReply::SslHandshakeFailedError);
    }
    void offlineNoticeAndRetry() {
        QFETCH(bool, wrongCertificate);
        QFETCH(int, detail);
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        win->CloseCourse(0, 0, QString());
        const QByteArray sec = Value("SELECT sec FROM licenses").toByteArray();
        if (wrongCertificate) {
            QCOMPARE(Control("POST", "/tls", {{"wrong", true}}), 200);
            // The switch shows at the next handshake: a new start.
            Restart();
        } else
            Service::SetEndpoint("127.0.0.1:9");
        Journals();
        OpenCourse();
        // Opened from the store, with the notice and its detail.
        QVERIFY(win->CourseOpen());
        QVERIFY(win->Side()->Course()->isVisible());
        QVERIFY(OverlayShown());
        QCOMPARE(OverlayText(), QString("Lcn Offline %1.").arg(detail));
        QCOMPARE(Value("SELECT sec FROM licenses").toByteArray(), sec);
        QVERIFY(Received("sync").isEmpty());

        // Back online, the notice's retry syncs again.
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        emit win->Main()->Error()->CourseRetry();
        QTRY_COMPARE_WITH_TIMEOUT(Received("sync").size(), 1, 20000);
        QTRY_VERIFY(win->Side()->isEnabled());
        QVERIFY(win->CourseOpen());
        QVERIFY(Value("SELECT sec FROM licenses").toByteArray() != sec);
    }

    void versionCheck_data() {
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("newest");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sideShown");
        QTest::newRow("30-34: new version") << 30 << 34 << "App UpNew." << true;
        QTest::newRow("34-35: update required") << 34 << 35 << "App UpReq." << false;
        QTest::newRow("30-33: nothing") << 30 << 33 << "" << true;
    }
    void versionCheck() {
        QFETCH(int, lowest);
        QFETCH(int, newest);
        QFETCH(QString, message);
        QFETCH(bool, sideShown);
        QCOMPARE(Control("POST", "/version", {{"lowest", lowest}, {"newest", newest}}), 200);
        Journals();
        Restart();
        QTRY_COMPARE_WITH_TIMEOUT(Requests("version").size(), 1, 20000);
        if (message.isEmpty()) {
            // The answer has arrived once a later request has been answered.
            QCOMPARE(Activate("NO-SUCH-CODE"), int(CourseSession::WrongCode));
            QVERIFY(!OverlayShown());
        } else {
            QTRY_VERIFY(OverlayShown());
            QCOMPARE(OverlayText(), message);
        }
        QCOMPARE(win->Side()->isVisible(), sideShown);
        QCOMPARE(win->UpdateRequired(), !sideShown);
    }

    // Pictures come once, and names that are not plain file names are
    // neither asked for nor written.
    void picturesOnceAndPlainNamesOnly() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        const QDir pictures(QDir(videos).filePath("chosen/data"));
        QTRY_VERIFY(pictures.exists("page.png"));
        QTRY_COMPARE(Requests("image").size(), 3);
        win->CloseCourse(0, 0, QString());
        OpenCourse();
        QTRY_COMPARE_WITH_TIMEOUT(Received("sync").size(), 2, 20000);
        // A later request proves the pictures would have been asked by now.
        QCOMPARE(Activate("NO-SUCH-CODE"), int(CourseSession::WrongCode));
        QCOMPARE(Requests("image").size(), 3);
        for (const QJsonObject &r : Requests("image"))
            QVERIFY2(!r["path"].toString().contains("evil"), qPrintable(r["path"].toString()));
        QVERIFY(!QFile::exists(QDir(videos).filePath("chosen/evil.png")));
        QVERIFY(!QFile::exists("/tmp/evil.png"));
        QVERIFY(!pictures.exists("sub"));
    }

    // A watch report leaves the queue once the server took it; its body is
    // the one the server logged.
    void watchReportDelivered() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QByteArray payload = videoId;
        payload += QByteArray::fromHex("00000014");
        win->Upload(-1, payload, false);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 1, 20000);
        const QJsonObject report = Received("report")[0];
        QCOMPARE(report["status"].toInt(), 200);
        QCOMPARE(report["kind"].toInt(), 110);
        const QByteArray expected = QByteArray::fromHex("6e01") +
                                    Value("SELECT did FROM licenses").toByteArray() + lid + cid +
                                    payload;
        QCOMPARE(QByteArray::fromBase64(report["body"].toString().toLatin1()).toHex(),
                 expected.toHex());
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
    }

    // A refused post keeps its row for the next start, which posts it
    // again and deletes it once accepted.
    void failedPostKeptForNextStart() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"status", 500}}), 200);
        win->Upload(-1, videoId + QByteArray::fromHex("00010003"), false);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 1, 20000);
        QCOMPARE(Received("report")[0]["status"].toInt(), 500);
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 1);
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
        Restart();
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 2, 20000);
        QCOMPARE(Received("report")[1]["status"].toInt(), 200);
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
    }

    // A report queued while closing is not posted; the next start posts
    // it and deletes it only after the server accepted it.
    void queuedWhileClosingDeliveredNextStart() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        win->Upload(-1, videoId + QByteArray::fromHex("00020004"), true);
        win->Upload(-2, QByteArray::fromHex("e3e3e3e3e3e3e3e3e3e3e3e300"), true);
        Close();
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 2);
        QVERIFY(Received("report").isEmpty());
        // The server holds the answers back: the rows stay until they come.
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"delayMs", 1500}}), 200);
        Start();
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 2, 20000);
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
        QSet<int> kinds;
        for (const QJsonObject &r : Received("report")) {
            QCOMPARE(r["status"].toInt(), 200);
            kinds << r["kind"].toInt();
        }
        QCOMPARE(kinds, QSet<int>({110, 111}));
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
    }

    // An online exam asks the server before an attempt: 0 lets it start;
    // after a failure the server has heard of, the store that lost the
    // attempt time keeps the server's answer so that exactly those seconds
    // remain.
    void retakeWaitFromServer() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        MExam *view = TakeExam(1);
        QVERIFY(view);
        QCOMPARE(Received("wait").size(), 1);
        QCOMPARE(Received("wait")[0]["wait"].toInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 1, 20000);
        QCOMPARE(Received("report")[0]["kind"].toInt(), 111);
        QCOMPARE(Received("report")[0]["passed"].toBool(), false);
        QCOMPARE(view->Runner()->GetState(), ExamRunner::Waiting);
        QCOMPARE(view->Runner()->WaitLeft(), qint64(600));

        QVERIFY(QSqlQuery().exec("DELETE FROM metas"));
        Restart();
        OpenCourse();
        view = TakeExam();
        QCOMPARE(view->Runner()->GetState(), ExamRunner::Ready);
        QTest::mouseClick(view->StartButton(), Qt::LeftButton);
        QVERIFY(view->StartButton()->Busy());
        QTRY_COMPARE_WITH_TIMEOUT(view->Runner()->GetState(), ExamRunner::Waiting, 20000);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const int told = Received("wait").last()["wait"].toInt();
        QVERIFY2(told > 590 && told <= 600, qPrintable(QString::number(told)));
        QCOMPARE(view->Runner()->WaitLeft(), qint64(told));
        const qint64 left = ExamRules::Remaining(10, ProgressStore::LastAttempt(examId), now);
        QVERIFY2(left == told || left == told - 1, qPrintable(QString::number(left)));
        QVERIFY(!view->StartButton()->isVisible());
    }

    // A pass whose report the server refused stays queued; once the fault
    // is gone the next start delivers it, and the server counts the pass.
    void examResultAfterFaultClears() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"status", 500}}), 200);
        MExam *view = TakeExam(0);
        QVERIFY(view);
        QCOMPARE(view->Runner()->GetState(), ExamRunner::Passed);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 1, 20000);
        QCOMPARE(Received("report")[0]["status"].toInt(), 500);
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 1);
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
        Restart();
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 2, 20000);
        const QJsonObject report = Received("report")[1];
        QCOMPARE(report["status"].toInt(), 200);
        QCOMPARE(report["kind"].toInt(), 111);
        QCOMPARE(report["passed"].toBool(), true);
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
        // The next sync's user record carries the pass from the server.
        OpenCourse();
        QTRY_COMPARE_WITH_TIMEOUT(Received("sync").size(), 2, 20000);
        const QJsonObject user =
            QJsonDocument::fromJson(
                Value("SELECT user FROM licenses WHERE lid = X'" + Hex(lid) + "'").toByteArray())
                .object();
        QVERIFY(user["exams"].toArray().contains(Hex(examId)));
    }

    // A player killed right after an exam's pass showed still has the
    // result queued; the next start delivers it.
    void examResultSurvivesKill() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        Close();
        QSqlDatabase::database().close();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"delayMs", 20000}}), 200);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(UPLOAD_CHILD,
                    {QString("127.0.0.1:%1").arg(server.HttpsPort()),
                     ServerLauncher::CaFolder() + "/ca.pem", Hex(lid), Hex(cid), "exam"});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("passed") ||
                                     child.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(child.state() == QProcess::Running,
                 qPrintable(QString("child ended with %1").arg(child.exitCode())));
        child.kill();
        QVERIFY(child.waitForFinished());

        QVERIFY(OpenStore());
        QCOMPARE(Value("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 1);
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
        Journals();
        Start();
        QTRY_VERIFY_WITH_TIMEOUT(!Received("report").isEmpty(), 20000);
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
        QCOMPARE(Received("report").last()["kind"].toInt(), 111);
        QCOMPARE(Received("report").last()["passed"].toBool(), true);
    }

    // A player killed while a report's post is on the way leaves a sound
    // store with the row still queued; the next start delivers it and
    // deletes it only after the server accepted it.
    void reportSurvivesKill() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        Close();
        QSqlDatabase::database().close();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"delayMs", 20000}}), 200);
        const QByteArray payload = videoId + QByteArray::fromHex("00050007");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(UPLOAD_CHILD,
                    {QString("127.0.0.1:%1").arg(server.HttpsPort()),
                     ServerLauncher::CaFolder() + "/ca.pem", Hex(lid), Hex(cid), Hex(payload)});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("queued") ||
                                     child.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(child.state() == QProcess::Running,
                 qPrintable(QString("child ended with %1").arg(child.exitCode())));
        child.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(child.waitForFinished());

        QVERIFY(OpenStore());
        QCOMPARE(Value("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 1);
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
        Journals();
        Start();
        QTRY_VERIFY_WITH_TIMEOUT(!Received("report").isEmpty(), 20000);
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
        const QJsonObject report = Received("report").last();
        QCOMPARE(report["status"].toInt(), 200);
        QVERIFY(QByteArray::fromBase64(report["body"].toString().toLatin1()).endsWith(payload));
    }

    // Only a whole picture that the service answered with 200 is kept: an
    // error page, a redirect, a short answer or bytes that are no picture
    // leave no file, so the next opening asks again.
    void picturesKeptOnlyWhole_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("error page") << QJsonObject{{"route", "image"}, {"status", 404}};
        QTest::newRow("redirect") << QJsonObject{
            {"route", "image"}, {"status", 302}, {"location", "https://elsewhere.invalid/"}};
        QTest::newRow("short") << QJsonObject{{"route", "image"}, {"endAfter", 60}};
        QTest::newRow("not a picture") << QJsonObject{{"route", "image"}, {"garbage", true}};
    }
    void picturesKeptOnlyWhole() {
        QFETCH(QJsonObject, fault);
        QCOMPARE(Control("POST", "/faults", fault), 200);
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        // The cover asked for at activation, then the three of the opening.
        QTRY_COMPARE_WITH_TIMEOUT(Requests("image").size(), 4, 20000);
        // A later request proves the answers have been handled.
        QCOMPARE(Activate("NO-SUCH-CODE"), int(CourseSession::WrongCode));
        const QDir pictures(QDir(videos).filePath("chosen/data"));
        QCOMPARE(pictures.entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
        win->CloseCourse(0, 0, QString());
        OpenCourse();
        QTRY_VERIFY_WITH_TIMEOUT(pictures.exists("page.png") && pictures.exists("cover.png") &&
                                     pictures.exists("seg.png"),
                                 20000);
        QVERIFY(!QImageReader(pictures.filePath("cover.png")).read().isNull());
    }

    // A service that answers a byte now and then cannot hold the opening
    // for ever: the deadline ends the sync and the course opens from the
    // store with the offline notice.
    void tricklingSyncEndsAtDeadline() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        Service::SetDeadlines({1500, 1500});
        QCOMPARE(Control("POST", "/faults", {{"route", "sync"}, {"rate", 2}}), 200);
        QElapsedTimer clock;
        clock.start();
        win->Course(lid, cid, false);
        QVERIFY(!win->Side()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(win->Side()->isEnabled(), 15000);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(win->CourseOpen());
        QTRY_VERIFY(OverlayShown());
        QVERIFY2(
            OverlayText().contains(QString::number(int(QNetworkReply::OperationCanceledError))),
            qPrintable(OverlayText()));
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
    }

    // The sync's renewals are stored together or not at all, and a store
    // that refuses them is reported instead of passing in silence.
    void syncStoredWholeOrReported() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        QVERIFY(QSqlQuery().exec("CREATE TRIGGER refuse BEFORE UPDATE ON licenses "
                                 "BEGIN SELECT RAISE(ABORT, 'licences are read-only'); END"));
        win->Course(lid, cid, false);
        QTRY_VERIFY_WITH_TIMEOUT(win->Side()->isEnabled(), 20000);
        QCOMPARE(Value("SELECT sync IS NULL FROM courses").toInt(), 1);
        QCOMPARE(Value("SELECT data IS NULL FROM courses").toInt(), 1);
        WDialog *dialog = win->findChild<WDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY2(DialogText(dialog).contains("licences are read-only"),
                 qPrintable(DialogText(dialog)));
        QVERIFY(!win->CourseOpen());
    }

    // A report the service refuses for what it is (a 4xx) is parked: kept
    // in the store, never sent again, counted in the log; the queue moves
    // on to the next.
    void refusedReportParked() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"status", 403}, {"count", 1}}),
                 200);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused.*403.*1 parked"));
        win->Upload(-1, videoId + QByteArray::fromHex("00010003"), false);
        win->Upload(-1, videoId + QByteArray::fromHex("00040006"), false);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 2, 20000);
        QCOMPARE(Received("report")[0]["status"].toInt(), 403);
        QCOMPARE(Received("report")[1]["status"].toInt(), 200);
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads WHERE id > 0").toInt(), 0);
        QCOMPARE(Value("SELECT count(*) FROM uploads WHERE id < 0").toInt(), 1);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("1 refused"));
        Restart();
        OpenCourse(); // a later exchange: the start's posts went first
        QCOMPARE(Received("report").size(), 2);
        QCOMPARE(Value("SELECT count(*) FROM uploads WHERE id < 0").toInt(), 1);
    }

    // Reports go out oldest first and one at a time, each named by its
    // row so that the service can tell a re-send from a new report.
    void reportsInOrderOneAtATime() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QList<QByteArray> payloads;
        for (int i = 0; i < 3; ++i) {
            payloads << videoId + QByteArray::fromHex("0001") + char(0) + char(2 + i);
            win->Upload(-1, payloads.last(), true);
        }
        Close();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"delayMs", 600}}), 200);
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(Value("SELECT count(*) FROM uploads").toInt(), 0, 20000);
        const QList<QJsonObject> got = Received("report");
        QCOMPARE(got.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(
                QByteArray::fromBase64(got[i]["body"].toString().toLatin1()).endsWith(payloads[i]));
            QCOMPARE(got[i]["dup"].toBool(), false);
            if (i > 0) {
                QVERIFY(got[i]["report"].toString().toLongLong() >
                        got[i - 1]["report"].toString().toLongLong());
                // Handled only after the one before was answered.
                QVERIFY2(got[i]["t"].toDouble() - got[i - 1]["t"].toDouble() >= 500,
                         qPrintable(
                             QString::number(got[i]["t"].toDouble() - got[i - 1]["t"].toDouble())));
            }
        }
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
    }

    // A failed post is tried again in the same run after pauses that grow.
    void failedPostRetriedWithBackoff() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        Service::SetRetryPauses({400, 5000});
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"status", 503}, {"count", 2}}),
                 200);
        win->Upload(-1, videoId + QByteArray::fromHex("00070009"), false);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 3, 20000);
        const QList<QJsonObject> got = Received("report");
        QCOMPARE(got[0]["status"].toInt(), 503);
        QCOMPARE(got[1]["status"].toInt(), 503);
        QCOMPARE(got[2]["status"].toInt(), 200);
        const double first = got[1]["t"].toDouble() - got[0]["t"].toDouble();
        const double second = got[2]["t"].toDouble() - got[1]["t"].toDouble();
        QVERIFY2(first >= 350 && second >= 750,
                 qPrintable(QString("%1 then %2 ms").arg(first).arg(second)));
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
    }

    // A report the store cannot keep shows the database error, and is
    // still sent in this run.
    void unstoredReportShownAndSent() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QVERIFY(QSqlQuery().exec("CREATE TRIGGER refuse BEFORE INSERT ON uploads "
                                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
        win->Upload(-1, videoId + QByteArray::fromHex("000a000c"), false);
        WDialog *dialog = win->findChild<WDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY2(DialogText(dialog).contains("the disk is full"), qPrintable(DialogText(dialog)));
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 1, 20000);
        QCOMPARE(Received("report")[0]["status"].toInt(), 200);
        QVERIFY(!Received("report")[0].contains("report")); // no row to name it by
    }

    // A store that takes no writes (a read-only file or folder, a full
    // disk) still opens its courses, from the service's answer when it
    // came (kept for this run) or from what is stored; it says why and what
    // to do, offers no reset, and the reports still reach the service: from
    // the side file where it can be written, else from memory.
    void storeTakingNoWritesStillOpens_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("sideFile");
        QTest::newRow("read-only file") << "file" << true << "Db ReadOnly" << true;
        QTest::newRow("read-only file, offline") << "file" << false << "" << true;
        QTest::newRow("read-only folder") << "folder" << true << "Db ReadOnly" << false;
        QTest::newRow("full disk") << "disk" << true << "Db Full" << false;
        QTest::newRow("full disk, offline") << "disk" << false << "" << false;
    }
    void storeTakingNoWritesStillOpens() {
        QFETCH(QString, how);
        QFETCH(bool, online);
        QFETCH(QString, notice);
        QFETCH(bool, sideFile);
        const QString folder = data->storeFolder();
        if (how == "disk") {
            Close();
            QSqlDatabase::database().close();
            disk = std::make_unique<SmallDisk>(folder, 2 << 20);
            if (!disk->isMounted()) QSKIP("mounting a tmpfs needs root");
            QVERIFY(OpenStore());
            Start();
        }
        QCOMPARE(Activate(code), int(CourseSession::Added));
        ObeyFileModes asUser;
        if (how == "file") {
            Close();
            QSqlDatabase::database().close();
            QVERIFY(QFile::setPermissions(folder + "/qx5.db", QFileDevice::ReadOwner));
            StoreStart start;
            QVERIFY(OpenStore(&start));
            QVERIFY(start.readOnly);
            Start();
        } else if (how == "folder") {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QVERIFY(disk->Fill());
        }
        if (!online) Service::SetEndpoint("127.0.0.1:9");
        OpenCourse();
        QVERIFY(win->CourseOpen());
        QVERIFY(win->Side()->Course()->isVisible());
        // Never synced before: online, the contents are the answer's.
        QCOMPARE(win->Side()->Course()->List()->findChild<WMedia *>() != nullptr, online);
        QCOMPARE(Value("SELECT sync IS NULL FROM courses").toInt(), 1);
        for (WDialog *dialog : win->findChildren<WDialog *>())
            QVERIFY2(!ButtonTexts(dialog).contains("Reset APP"), qPrintable(DialogText(dialog)));
        WDialog *shown = win->findChild<WDialog *>("storeNotice");
        if (notice.isEmpty()) {
            QVERIFY(!shown);
            QTRY_VERIFY(OverlayShown());
            QVERIFY2(OverlayText().startsWith("Lcn Offline "), qPrintable(OverlayText()));
            return;
        }
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        QVERIFY2(DialogText(shown).contains(notice + " "), qPrintable(DialogText(shown)));
        QVERIFY2(DialogText(shown).contains(QDir::toNativeSeparators(folder)),
                 qPrintable(DialogText(shown)));
        delete shown;

        const QByteArray payload = videoId + QByteArray::fromHex("0003000b");
        win->Upload(-1, payload, false);
        shown = win->findChild<WDialog *>("storeNotice");
        QVERIFY(shown);
        QVERIFY2(DialogText(shown).contains(sideFile ? "Reports Aside." : "Reports Waiting 1."),
                 qPrintable(DialogText(shown)));
        QCOMPARE(ReportQueue::Kept().size(), sideFile ? 1 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 1, 20000);
        QCOMPARE(Received("report")[0]["status"].toInt(), 200);
        QVERIFY(QByteArray::fromBase64(Received("report")[0]["body"].toString().toLatin1())
                    .endsWith(payload));
        // Sent: it waits nowhere any more.
        QTRY_VERIFY(ReportQueue::Kept().isEmpty());
    }

    // Reports that neither the database nor the side file could keep are
    // not lost in silence at close: the user is asked, may mend the cause
    // and try again, which stores them.
    void unkeptReportsAskBeforeClosing() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"status", 503}}), 200);
        const QString folder = data->storeFolder();
        {
            ObeyFileModes asUser;
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            win->Upload(-1, videoId + QByteArray::fromHex("00010004"), true);
            win->Upload(-2, QByteArray::fromHex("e3e3e3e3e3e3e3e3e3e3e3e300"), true);
            QCOMPARE(ReportQueue::Kept().size(), 0);
            // Still read-only: asked again, and this time let go.
            QStringList said;
            AnswerModals({"Try Again", "Close Anyway"}, &said);
            QVERIFY(!win->KeepReports());
            QCOMPARE(said.size(), 2);
            for (const QString &text : said)
                QVERIFY2(text.contains("Reports Unsent 2."), qPrintable(text));
        }
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
        QStringList said;
        AnswerModals({"Try Again"}, &said);
        QVERIFY(win->KeepReports());
        QCOMPARE(said.size(), 1);
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 2);
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
    }

    // What a reset used to lose: reports the service had not taken yet and the
    // licences. The reports outlive the database in the side file and go
    // out with the next start, under the did they were made with; the same
    // device adds its licence code again.
    void resetLosesNeitherReportsNorLicence() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        const QByteArray did = Value("SELECT did FROM licenses").toByteArray();
        QCOMPARE(Control("POST", "/faults", {{"route", "report"}, {"status", 500}}), 200);
        win->Upload(-1, videoId + QByteArray::fromHex("00000002"), false);
        win->Upload(-1, videoId + QByteArray::fromHex("00040008"), false);
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 1, 20000);
        QCOMPARE(Value("SELECT count(*) FROM uploads").toInt(), 2);
        Close();
        // What the reset does to the store.
        QVERIFY(ReportQueue::KeepAll());
        QVERIFY(RemoveStoreFile());
        QCOMPARE(Control("DELETE", "/faults", {{"all", true}}), 200);
        Journals();
        QVERIFY(OpenStore());
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(Received("report").size(), 2, 20000);
        for (const QJsonObject &report : Received("report")) {
            QCOMPARE(report["status"].toInt(), 200);
            QCOMPARE(report["did"].toString(), Hex(did));
        }
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
        QVERIFY(ReportQueue::Kept().isEmpty());
        QCOMPARE(Activate(code), int(CourseSession::Added));
        QCOMPARE(Value("SELECT did FROM licenses").toByteArray(), did);
        OpenCourse();
        QVERIFY(win->CourseOpen());
        QCOMPARE(Received("sync").last()["status"].toInt(), 200);
    }

    // A renewed installation key opens no stored licence: the course says
    // to add the code again (not that downloads are limited), and adding it
    // again works for this device.
    void renewedKeyAsksForTheCodeAgain() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        Close();
        QFile key(data->storeFolder() + "/access.key");
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write("cut");
        key.close();
        QVERIFY(AccessMaterial::RenewBrokenKey());
        Start();
        OpenCourse();
        QVERIFY(!win->CourseOpen());
        QTRY_VERIFY(OverlayShown());
        QCOMPARE(OverlayText(), QString("Lcn Key."));
        QCOMPARE(Activate(code), int(CourseSession::Added));
        // With a key that opens, the code is used.
        QCOMPARE(Activate(code), int(CourseSession::UsedCode));
        OpenCourse();
        QVERIFY(win->CourseOpen());
        QVERIFY(!OverlayShown());
    }

    // A report the database refuses while the service cannot be reached
    // outlives the run in the side file (owner-only); the next start takes
    // it back into the database and delivers it.
    void refusedReportOutlivesTheRun() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QVERIFY(QSqlQuery().exec("CREATE TRIGGER refuse BEFORE INSERT ON uploads "
                                 "BEGIN SELECT RAISE(ABORT, 'no room for reports'); END"));
        Service::SetEndpoint("127.0.0.1:9");
        const QByteArray payload = videoId + QByteArray::fromHex("00060009");
        win->Upload(-1, payload, false);
        QCOMPARE(ReportQueue::Kept().size(), 1);
        QVERIFY(ReportQueue::Kept()[0].endsWith(payload));
        const QString side = data->storeFolder() + "/reports.wait";
        QCOMPARE(QFile::permissions(side) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        Close();
        QVERIFY(QSqlQuery().exec("DROP TRIGGER refuse"));
        // A late report of an earlier case's window may still land in the
        // journal; only this one counts.
        const auto ours = [&] {
            QList<QJsonObject> out;
            for (const QJsonObject &r : Received("report"))
                if (QByteArray::fromBase64(r["body"].toString().toLatin1()).endsWith(payload))
                    out << r;
            return out;
        };
        QVERIFY(ours().isEmpty());
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(ours().size(), 1, 20000);
        QCOMPARE(ours()[0]["status"].toInt(), 200);
        // Back in the database, it was named by its row.
        QVERIFY(ours()[0].contains("report"));
        QTRY_COMPARE(Value("SELECT count(*) FROM uploads").toInt(), 0);
        QVERIFY(!QFile::exists(side));
    }

    // "Delete Files" on the course row removes what the program wrote: the
    // pictures it saved and the media files it fetched or queued (recorded
    // as they are written), and media files named as it names them; a
    // learner's files stay, also one the description names as a picture.
    void deleteFilesTakesOnlyWhatTheProgramWrote() {
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        const QDir folder(QDir(videos).filePath("chosen"));
        QTRY_VERIFY(folder.exists("data/page.png") && folder.exists("data/seg.png") &&
                    folder.exists("data/cover.png"));
        WMedia *video = win->Side()->Course()->List()->findChild<WMedia *>();
        QVERIFY(video);
        win->Open(video);
        const QString media = folder.filePath(Hex(videoId) + ".kavo");
        QTRY_VERIFY(OwnFiles::Of(lid, cid).contains(media));
        win->AddDownload(video, false);
        QVERIFY(OwnFiles::Of(lid, cid).contains(media));
        win->CloseCourse(0, 0, QString());
        Write(media, "fetched");
        const QString older = folder.filePath("e2e2e2e2e2e2e2e2e2e2e2e2L.kavo");
        Write(older, "fetched by an earlier release");
        // The course names "page.png"; the learner's own file of that name
        // in a folder of the user's, and others beside it.
        const QStringList learners = {"thesis.odt", "data/thesis.odt", "data/notes.png"};
        for (const QString &name : learners)
            QVERIFY(Write(folder.filePath(name), "mine"));

        WCourse *row = nullptr;
        QTRY_VERIFY((row = win->Side()->Courses()->findChild<WCourse *>()) != nullptr);
        row->AskDeleteFiles();
        WDialog *dialog = row->findChild<WDialog *>();
        QVERIFY(dialog);
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == "Delete Files") button->click();
        for (const char *name : {"data/page.png", "data/seg.png", "data/cover.png"})
            QVERIFY2(!folder.exists(name), qPrintable(name));
        QVERIFY(!QFile::exists(media));
        QVERIFY(!QFile::exists(older));
        for (const QString &name : learners)
            QVERIFY2(folder.exists(name), qPrintable(name));
        QVERIFY(OwnFiles::Of(lid, cid).isEmpty());
    }

    // A course folder on a full disk keeps no picture, not even an empty
    // one that would never be asked for again; once there is room, the
    // next opening fetches them.
    void picturesNotKeptOnAFullDisk() {
        const QString chosen = QDir(videos).filePath("chosen");
        SmallDisk full(chosen, 256 << 10);
        if (!full.isMounted()) QSKIP("mounting a tmpfs needs root");
        QVERIFY(full.Fill());
        QCOMPARE(Activate(code), int(CourseSession::Added));
        OpenCourse();
        QTRY_COMPARE_WITH_TIMEOUT(Requests("image").size(), 4, 20000);
        QCOMPARE(Activate("NO-SUCH-CODE"),
                 int(CourseSession::WrongCode)); // the answers are handled
        const QDir pictures(chosen + "/data");
        QCOMPARE(pictures.entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(OwnFiles::Of(lid, cid).isEmpty());
        full.Free();
        win->CloseCourse(0, 0, QString());
        OpenCourse();
        QTRY_VERIFY_WITH_TIMEOUT(pictures.exists("cover.png") && pictures.exists("page.png"),
                                 20000);
        QVERIFY(!QImageReader(pictures.filePath("cover.png")).read().isNull());
    }
};

ORVELLA_SOUND_TEST_MAIN(TestWinService)
#include "test_win_service.moc"
