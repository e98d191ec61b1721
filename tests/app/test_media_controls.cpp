// The desktop's side of playback, as other programs see it: the media
// player interface driven with playerctl and gdbus against the main window
// playing a course from the real orvella-server on 127.0.0.1, and the
// machine kept awake through stand-ins for the desktop portal, the screen
// saver and the power service, all on a private session bus (the test
// re-runs itself under dbus-run-session).

#include "CourseSession.h"
#include "EngineFixtures.h"
#include "PlaybackSession.h"
#include "SCourse.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "SoundOutput.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WDialog.h"
#include "WFoot.h"
#include "WGain.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSide.h"
#include "WSlider.h"
#include "Win.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <unistd.h>

namespace {
// A licence code serves one device, and each window here is a new one:
// every start takes a code of its own.
constexpr int licences = 16;
QString Code(int n) {
    return QString("MEDIA-KEYS-%1").arg(n);
}
QByteArray Lid(int n) {
    return QByteArray::fromHex("3d3d000000000000000000") + char(n);
}
const QString talk = "e1e1e1e1e1e1e1e1e1e1e1e1";      // video, position 2
const QString locked = "e2e2e2e2e2e2e2e2e2e2e2e2";    // video out of the licence's reach
const QString interview = "e3e3e3e3e3e3e3e3e3e3e3e3"; // audio, position 4
const QString quiz = "e5e5e5e5e5e5e5e5e5e5e5e5";      // prerequisite exam
const QString closing = "e4e4e4e4e4e4e4e4e4e4e4e4";   // video behind the exam
const char *player = "org.mpris.MediaPlayer2.orvella";
const char *fakesBus = "media-fakes";

QDBusConnection Bus() {
    return QDBusConnection(fakesBus);
}

bool Write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray Png() {
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Runs a desktop tool to its end while this process keeps answering the
// bus (the tool talks to the window in this very process).
struct Outcome {
    int code = -1;
    QString out;
};
Outcome Tool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return {};
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

Outcome Playerctl(const QStringList &arguments) {
    return Tool("playerctl", QStringList{"-p", "orvella"} + arguments);
}

// Writes a property of the player the way a desktop applet does.
Outcome SetProperty(const QString &name, const QString &value) {
    return Tool("gdbus",
                {"call", "--session", "--dest", player, "--object-path", "/org/mpris/MediaPlayer2",
                 "--method", "org.freedesktop.DBus.Properties.Set", "org.mpris.MediaPlayer2.Player",
                 name, value});
}

QVariant Property(const QString &name) {
    QDBusMessage get = QDBusMessage::createMethodCall(player, "/org/mpris/MediaPlayer2",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << "org.mpris.MediaPlayer2.Player" << name;
    QDBusPendingCall pending = Bus().asyncCall(get);
    (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 10000);
    return pending.reply().arguments().value(0).value<QDBusVariant>().variant();
}

// A cookie service of the desktop (org.freedesktop.ScreenSaver,
// org.freedesktop.PowerManagement.Inhibit): hands out cookies and takes
// them back.
class FakeCookies : public QObject {
    Q_OBJECT
public:
    QSet<uint> held;
    int taken = 0;
    uint next = 1;
public slots:
    uint Inhibit(const QString &, const QString &) {
        ++taken;
        held << next;
        return next++;
    }
    void UnInhibit(uint cookie) { held.remove(cookie); }
};
class FakeScreenSaver : public FakeCookies {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
};
class FakePower : public FakeCookies {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PowerManagement.Inhibit")
};

class FakePortal;
// One hold of the portal: ends when the program closes its request.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    FakeRequest(FakePortal *portal, QString path) : owner(portal), where(std::move(path)) {}
public slots:
    void Close();

private:
    FakePortal *owner;
    QString where;
};

// The desktop portal's Inhibit: a request object per hold, with its flags.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    QMap<QString, uint> held; // request path -> flags
    int taken = 0;
    void Closed(const QString &path) {
        held.remove(path);
        Bus().unregisterObject(path);
    }
public slots:
    QDBusObjectPath Inhibit(const QString &, uint flags, const QVariantMap &options) {
        ++taken;
        reasons << options.value("reason").toString();
        const QString path = QString("/org/freedesktop/portal/desktop/request/test/r%1").arg(taken);
        auto *request = new FakeRequest(this, path);
        request->setParent(this);
        Bus().registerObject(path, request, QDBusConnection::ExportAllSlots);
        held[path] = flags;
        return QDBusObjectPath(path);
    }

public:
    QStringList reasons;
};

void FakeRequest::Close() {
    owner->Closed(where);
    deleteLater();
}
} // namespace

class TestMediaControls : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    ServerLauncher server;
    std::unique_ptr<TempDataDir> data;
    std::unique_ptr<Win> win;
    QString cid;
    QString videos; // where the course's files go
    FakePortal portal;
    FakeScreenSaver screen;
    FakePower power;
    int started = 0;     // licences used
    QStringList changed; // property names of every PropertiesChanged
    QList<qlonglong> seeked;

    void Offer(const QString &name, bool present) {
        Bus().unregisterService(name);
        if (present) QVERIFY(Bus().registerService(name));
    }
    void Start(bool withPortal = true, bool withPower = true) {
        Offer("org.freedesktop.portal.Desktop", withPortal);
        Offer("org.freedesktop.PowerManagement", withPower);
        Offer("org.freedesktop.ScreenSaver", true);
        data = std::make_unique<TempDataDir>();
        videos = QDir(data->path()).filePath("videos");
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        Settings::Instance().ltr = true;
        Settings::Instance().pratea = true; // no speed warning over the tests
        Settings::Instance().pgain = 80;
        win = std::make_unique<Win>();
        win->askFolder = [this](const QString &, const QString &) { return videos; };
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
        QVERIFY(started < licences);
        const int n = started++;
        int result = -1;
        win->Activate(Code(n), [&result](int r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result >= 0, 20000);
        QCOMPARE(result, int(CourseSession::Added));
        win->Course(Lid(n), QByteArray::fromHex(cid.toLatin1()), false);
        QTRY_VERIFY_WITH_TIMEOUT(win->Side()->isEnabled() && win->CourseOpen(), 20000);
        QTRY_VERIFY(win->Side()->Course()->isVisible());
    }
    WMedia *Row(const QString &hex) {
        for (WMedia *row : win->Side()->Course()->List()->findChildren<WMedia *>())
            if (row->id.toHex() == hex.toLatin1()) return row;
        return nullptr;
    }
    void Play(const QString &hex) {
        WMedia *row = Row(hex);
        QVERIFY(row);
        win->Open(row);
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 1, 20000);
    }
    QString Playing() const {
        return win->CurrentMedia() ? QString(win->CurrentMedia()->id.toHex()) : QString();
    }

public slots:
    void OnChanged(const QString &face, const QVariantMap &properties, const QStringList &) {
        if (face == "org.mpris.MediaPlayer2.Player") changed += properties.keys();
    }
    void OnSeeked(qlonglong position) { seeked << position; }

private slots:

    void initTestCase() {
        QVERIFY(root.isValid());
        cid = QString(EngineFixtures::CourseId().toHex());
        const QString folder = root.filePath("content/courses/" + cid);
        QVERIFY(QDir().mkpath(folder));
        const auto video = EngineFixtures::Make(folder, talk, 30, 320, 180);
        const auto audio = EngineFixtures::Make(folder, interview, 30, 0, 0);
        const auto last = EngineFixtures::Make(folder, closing, 12, 320, 180);
        QVERIFY(!video.path.isEmpty() && !audio.path.isEmpty() && !last.path.isEmpty());
        const auto media = [](const QString &type, const QString &id, const QString &name,
                              const EngineFixtures::Clip &clip, int seconds) {
            return QJsonObject{{"type", type},
                               {"stat", 1},
                               {"_id", id},
                               // Our titles begin with a direction mark.
                               {"name", QString(QChar(0x200E)) + name},
                               {"time", seconds * 1000},
                               {"size", QJsonArray{double(clip.item.size[0]), 0}},
                               {"cdn", QJsonArray{1, 0}}};
        };
        const QJsonArray contents{
            QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Part"}},
            media("vid", talk, "Welcome Talk", video, 30),
            media("vid", locked, "Locked Talk", video, 30),
            media("aud", interview, "Interview", audio, 30),
            QJsonObject{{"type", "exm"},
                        {"stat", 1},
                        {"_id", quiz},
                        {"name", "Gate Quiz"},
                        {"exam", QJsonObject{{"time", 5}, {"mark", 50}, {"wait", 0}, {"preq", 1}}},
                        {"items", QJsonArray{}}},
            media("vid", closing, "Closing Talk", last, 12)};
        const QJsonObject course{
            {"info", QJsonObject{{"_id", cid}, {"name", "Media Course"}, {"img", "cover.png"}}},
            {"data", contents},
            {"rev", 1},
            {"key", QString(62, '0')}};
        // Positions 1, 2 and 4 on: the talk at 3 stays out of reach.
        QJsonArray codes;
        for (int n = 0; n < licences; ++n) {
            QJsonObject licence = ServerLauncher::CoveringLicence(
                Code(n), Lid(n), QByteArray(32, char(0x30 + n)), cid, "Media");
            licence["limit"] = QJsonObject{{cid, QJsonArray{QJsonArray{1, 2}, QJsonArray{4, 99}}}};
            codes.append(licence);
        }
        QVERIFY(Write(folder + "/course.json", QJsonDocument(course).toJson()));
        QVERIFY(Write(folder + "/img/cover.png", Png()));
        QVERIFY(Write(root.filePath("content/licences.json"),
                      QJsonDocument(QJsonObject{{"licences", codes}}).toJson()));
        QVERIFY(server.Start(root.filePath("content"), root.filePath("state")));
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
        Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");

        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, fakesBus);
        QVERIFY2(bus.isConnected(), "no session bus");
        QVERIFY(bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerObject("/org/freedesktop/ScreenSaver", &screen,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerObject("/org/freedesktop/PowerManagement/Inhibit", &power,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.connect(QString(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                            "PropertiesChanged", this,
                            SLOT(OnChanged(QString, QVariantMap, QStringList))));
        QVERIFY(bus.connect(QString(), "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player",
                            "Seeked", this, SLOT(OnSeeked(qlonglong))));
    }

    void cleanupTestCase() { server.Stop(); }

    void init() {
        changed.clear();
        seeked.clear();
    }

    void cleanup() {
        if (win) {
            for (WDialog *d : win->findChildren<WDialog *>())
                delete d;
            win->close();
            win.reset();
        }
        QSqlDatabase::database().close();
        data.reset();
    }

    // Title, course, length, picture; a seek by position; the volume.
    void metadataPositionVolume() {
        Start();
        if (QTest::currentTestFailed()) return;
        Play(talk);
        // The course picture arrives once the course has opened.
        const auto expected = [this] {
            return "Welcome Talk|Media Course|30000000|" +
                   QUrl::fromLocalFile(QFileInfo(videos + "/data/cover.png").canonicalFilePath())
                       .toString();
        };
        const QStringList format{
            "metadata", "--format",
            "{{xesam:title}}|{{xesam:album}}|{{mpris:length}}|{{mpris:artUrl}}"};
        QTRY_COMPARE_WITH_TIMEOUT(Playerctl(format).out, expected(), 10000);
        QVERIFY(QFile::exists(videos + "/data/cover.png"));
        QVERIFY(changed.contains("Metadata"));
        QCOMPARE(Playerctl({"status"}).out, QString("Playing"));

        // Position, in microseconds, follows the playing item.
        QTRY_VERIFY_WITH_TIMEOUT(Property("Position").toLongLong() >= 2000000, 10000);
        QCOMPARE(Playerctl({"position", "10"}).code, 0);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(win->LastPosition() - 10) <= 1, 10000);
        QTRY_VERIFY(!seeked.isEmpty());
        QVERIFY2(qAbs(seeked.last() - 10000000) <= 1000000,
                 qPrintable(QString::number(seeked.last())));
        QVERIFY(qAbs(Playerctl({"position"}).out.toDouble() - 10) <= 1.5);
        QVERIFY(qAbs(win->Main()->Foot()->seek->value() - 10) <= 1);

        changed.clear();
        QCOMPARE(Playerctl({"volume", "0.5"}).code, 0);
        QTRY_COMPARE(int(Settings::Instance().pgain), 50);
        QCOMPARE(win->Main()->Foot()->gain->Slider()->value(), 50);
        QCOMPARE(Property("Volume").toDouble(), 0.5);
        QTRY_VERIFY(changed.contains("Volume"));
        // Louder than full is the control's full; below nothing is nothing.
        QCOMPARE(Playerctl({"volume", "1.7"}).code, 0);
        QTRY_COMPARE(int(Settings::Instance().pgain), 100);
        // The window's own control is told too.
        changed.clear();
        win->Main()->Foot()->gain->SetValue(-30, true);
        QCOMPARE(Property("Volume").toDouble(), 0.7);
        QTRY_VERIFY(changed.contains("Volume"));
    }

    // A rate written by a desktop moves the speed control to its nearest
    // step inside its range; 0 pauses.
    void rateWrites_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("playing");
        QTest::newRow("1.5") << "<1.5>" << 10 << "1.5x" << true;
        QTest::newRow("above the range") << "<9.0>" << 35 << "4.0x" << true;
        QTest::newRow("below the range") << "<0.2>" << 0 << "0.5x" << true;
        QTest::newRow("between steps") << "<1.26>" << 8 << "1.3x" << true;
        QTest::newRow("0 pauses") << "<0.0>" << 5 << "1.0x" << false;
    }
    void rateWrites() {
        QFETCH(QString, written);
        QFETCH(int, step);
        QFETCH(QString, label);
        QFETCH(bool, playing);
        Start();
        if (QTest::currentTestFailed()) return;
        Play(talk);
        QCOMPARE(Property("MinimumRate").toDouble(), 0.5);
        QCOMPARE(Property("MaximumRate").toDouble(), 4.0);
        QCOMPARE(Property("Rate").toDouble(), 1.0);
        changed.clear();
        QCOMPARE(SetProperty("Rate", written).code, 0);
        QTRY_COMPARE(win->Playing(), playing);
        QCOMPARE(int(Settings::Instance().prate), step);
        QCOMPARE(win->Main()->Foot()->rate->Label()->text(), label);
        QCOMPARE(Property("Rate").toDouble(), WRate::Speed(step));
        if (step != 5) QTRY_VERIFY(changed.contains("Rate"));
        if (!playing) QTRY_VERIFY(changed.contains("PlaybackStatus"));
    }

    // Next and previous open the nearest media item the user may open:
    // past one out of the licence's reach, never past an exam still to
    // pass.
    void nextAndPrevious() {
        Start();
        if (QTest::currentTestFailed()) return;
        Play(talk);
        QTRY_COMPARE(Property("CanGoNext").toBool(), true);
        QCOMPARE(Property("CanGoPrevious").toBool(), false);
        // A refused step is settled once the tool has had its answer.
        Playerctl({"previous"});
        QCOMPARE(Playing(), talk);

        changed.clear();
        QCOMPARE(Playerctl({"next"}).code, 0);
        QTRY_COMPARE(Playing(), interview);
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 20000);
        QTRY_COMPARE(Playerctl({"metadata", "xesam:title"}).out, QString("Interview"));
        QVERIFY(changed.contains("Metadata"));
        QTRY_VERIFY(changed.contains("CanGoPrevious"));
        QCOMPARE(Property("CanGoNext").toBool(), false);
        QCOMPARE(Property("CanGoPrevious").toBool(), true);
        Playerctl({"next"});
        QCOMPARE(Playing(), interview);

        QCOMPARE(Playerctl({"previous"}).code, 0);
        QTRY_COMPARE(Playing(), talk);
        // A seek past the end goes on to the next item.
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 20000);
        QCOMPARE(Playerctl({"position", "60+"}).code, 0);
        QTRY_COMPARE(Playing(), interview);
        // Leaving the item leaves nothing to step from.
        win->Stop(false, false);
        QTRY_COMPARE(Property("CanGoNext").toBool(), false);
        QCOMPARE(Playerctl({"status"}).out, QString("Stopped"));
    }

    // Who is asked to keep the machine awake: the portal where there is
    // one, else the power service and the screen saver, else the screen
    // saver alone; held while playing, given back on pause, stop and exit.
    void keepAwake_data() {
        QTest::addColumn<bool>("withPortal");
        QTest::addColumn<bool>("withPower");
        // What each holds while a video plays, then while audio plays:
        // the portal's flags, the power service's and the screen saver's
        // holds.
        QTest::addColumn<QList<int>>("video");
        QTest::addColumn<QList<int>>("audio");
        QTest::newRow("portal") << true << true << QList<int>{12, 0, 0} << QList<int>{4, 0, 0};
        QTest::newRow("no portal") << false << true << QList<int>{0, 1, 1} << QList<int>{0, 1, 0};
        QTest::newRow("screen saver only")
            << false << false << QList<int>{0, 0, 1} << QList<int>{0, 0, 1};
    }
    void keepAwake() {
        QFETCH(bool, withPortal);
        QFETCH(bool, withPower);
        QFETCH(QList<int>, video);
        QFETCH(QList<int>, audio);
        const int portalBefore = portal.taken, powerBefore = power.taken,
                  screenBefore = screen.taken;
        Start(withPortal, withPower);
        if (QTest::currentTestFailed()) return;
        const auto holds = [this] {
            uint flags = 0;
            for (uint f : portal.held)
                flags |= f;
            return QList<int>{int(flags), power.held.size(), screen.held.size()};
        };
        const QList<int> none{0, 0, 0};
        QCOMPARE(holds(), none);
        Play(talk);
        QTRY_COMPARE(holds(), video);
        win->Play(0);
        QTRY_COMPARE(holds(), none);
        win->Play(1);
        QTRY_COMPARE(holds(), video);
        Play(interview);
        QTRY_COMPARE(holds(), audio);
        win->Stop(false, false);
        QTRY_COMPARE(holds(), none);
        Play(talk);
        QTRY_COMPARE(holds(), video);
        // The exit gives back what is held.
        win->close();
        win.reset();
        QTRY_COMPARE(holds(), none);
        // Only the services in line were asked.
        QCOMPARE(portal.taken > portalBefore, withPortal);
        QCOMPARE(power.taken > powerBefore, !withPortal && withPower);
        QCOMPARE(screen.taken > screenBefore, !withPortal);
        if (withPortal) QVERIFY(!portal.reasons.last().isEmpty());
    }
};

int main(int argc, char **argv) {
    // A private session bus of our own, so that the media controls and the
    // services that keep the machine awake are the test's and nobody else's.
    if (qEnvironmentVariableIsEmpty("ORVELLA_PRIVATE_BUS")) {
        qputenv("ORVELLA_PRIVATE_BUS", "1");
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("dbus-run-session", args.data());
        qWarning("dbus-run-session is missing; using the session bus as it is");
    }
    int status;
    {
        QApplication app(argc, argv);
        Startup::SetUpApplication(app);
        TestMediaControls test;
        status = QTest::qExec(&test, argc, argv);
    }
    SoundOutput::LeaveProcess(status);
}

#include "test_media_controls.moc"
