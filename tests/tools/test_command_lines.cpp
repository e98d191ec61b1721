/*
 * Runs each built program as a child process and checks its exit code, standard output and
 * standard error for help, version and refused command lines. Start launches a program with the
 * display and platform variables removed, waits, and gathers the results into a Run. The data
 * functions feed program names and paths from the programs list or fixed rows, and the name is
 * part of each expected usage and version line.
 */
#include "BuildProfile.h"

#include <QProcess>
#include <QtTest>

namespace {
struct Run {
    // Stays -1 when the program did not finish in time or ended abnormally, so a hang or crash
    // never passes as an exit code.
    int exit = -1;
    QString out, err;
};

// Without a display and without the offscreen platform: the line must be
// answered before the window system is needed.
Run Start(const QString &program, const QStringList &args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run r;
    // After 60 seconds the child is killed and reaped so it cannot outlive the test; the result
    // then has exit -1 and empty text.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return r;
    }
    // The exit code of a crashed process carries no meaning, so abnormal exits count as -1.
    r.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // A Windows console stream ends its lines with "\r\n"; the text is
    // compared as lines.
    r.out = QString::fromUtf8(process.readAllStandardOutput()).replace("\r\n", "\n");
    r.err = QString::fromUtf8(process.readAllStandardError()).replace("\r\n", "\n");
    return r;
}

// Pairs each program's name with its path; the name is what its usage and version lines must
// print.
const QList<QPair<QString, QString>> programs = {{"orvella", ORVELLA},
                                                 {"orvella-pack", ORVELLA_PACK},
                                                 {"orvella-server", ORVELLA_SERVER},
                                                 {"orvella-preview", ORVELLA_PREVIEW}};
} // namespace

class TestCommandLines : public QObject {
    Q_OBJECT
private slots:
    void everyProgram_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        for (const auto &p : programs)
            QTest::newRow(qPrintable(p.first)) << p.first << p.second;
    }
    // --help and --version answer on stdout with 0; an unknown option is
    // refused on stderr with the usage and 2.
    void everyProgram() {
        QFETCH(QString, name);
        QFETCH(QString, path);

        const Run help = Start(path, {"--help"});
        QCOMPARE(help.exit, 0);
        // QVERIFY2 prints the whole output when the usage line is not at its start.
        QVERIFY2(help.out.startsWith("Usage: " + name + " "), qPrintable(help.out));
        QVERIFY(help.out.contains("--version"));
        QVERIFY(!help.out.contains("-platform")); // the toolkit's options stay hidden
        QCOMPARE(help.err, QString());

        const Run version = Start(path, {"--version"});
        QCOMPARE(version.exit, 0);
        // The expected line is the name, the version and the release, e.g. "orvella-pack " then
        // the version, then " (release ", the release and ")" on one line.
        QCOMPARE(version.out, QString("%1 %2 (release %3)\n")
                                  .arg(name, BuildProfile::version)
                                  .arg(BuildProfile::release));

        const Run wrong = Start(path, {"--no-such-option"});
        QCOMPARE(wrong.exit, 2);
        QCOMPARE(wrong.out, QString());
        // The option is echoed without its leading dashes and is followed on the next line by the
        // usage.
        QVERIFY2(wrong.err.startsWith(name + ": Unknown option 'no-such-option'.\nUsage: " + name),
                 qPrintable(wrong.err));
    }

    void refusedLines_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Each row checks only a fragment of the message plus the usage, and exit 2 with nothing
        // on stdout.
        QTest::newRow("player given a file")
            << ORVELLA << QStringList{"a.kavo"} << "takes no files";
        QTest::newRow("pack without command") << ORVELLA_PACK << QStringList{} << "no command";
        QTest::newRow("pack, unknown command")
            << ORVELLA_PACK << QStringList{"unpack"} << "unknown command unpack";
        QTest::newRow("pack, unknown option of a command")
            << ORVELLA_PACK << QStringList{"verify", "--item", "x", "f.kavo"}
            << "Unknown option 'item'";
        QTest::newRow("pack, value missing")
            << ORVELLA_PACK << QStringList{"pack", "--course"} << "Missing value after '--course'";
        QTest::newRow("preview without file")
            << ORVELLA_PREVIEW << QStringList{"--course", QString(24, '0')} << "one media file";
        QTest::newRow("preview without course")
            << ORVELLA_PREVIEW << QStringList{"a.kavo"} << "--course is needed";
    }
    void refusedLines() {
        QFETCH(QString, path);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = Start(path, args);
        QCOMPARE(r.exit, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(message) && r.err.contains("Usage: "), qPrintable(r.err));
    }

    // After a command, --version is the command's own option, and each
    // command explains itself; the toolkit's options still reach the player.
    void linesThatGoOn() {
        const Run pack = Start(ORVELLA_PACK, {"pack", "--help"});
        QCOMPARE(pack.exit, 0);
        QVERIFY2(pack.out.startsWith("Usage: orvella-pack pack [options] INPUT"),
                 qPrintable(pack.out));
        QVERIFY(pack.out.contains("--version <N>"));

        // Here --version follows the pack command and takes 7 as its value, so the line is parsed
        // and the value refused with exit 1, not the 2 of a malformed line.
        const Run version =
            Start(ORVELLA_PACK, {"pack", "--version", "7", "--course", QString(24, 'a'), "--item",
                                 QString(24, 'b'), "absent.mp4"});
        QCOMPARE(version.exit, 1);
        QCOMPARE(version.err, QString("orvella-pack: --version is 1, 2 or 3\n"));

        // The toolkit consumes "-platform offscreen" itself, and --version is still answered.
        const Run toolkit = Start(ORVELLA, {"-platform", "offscreen", "--version"});
        QCOMPARE(toolkit.exit, 0);
        QVERIFY(toolkit.out.startsWith("orvella "));
    }
};

QTEST_GUILESS_MAIN(TestCommandLines)
#include "test_command_lines.moc"
