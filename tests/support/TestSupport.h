#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// A private data folder for one test: the program's local data location
// (and so its database) lives inside it, never in the user's home.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    // The folder that holds the database file.
    QString storeFolder() const;

private:
    QTemporaryDir dir;
    QByteArray previous;
};

// While it lives, the calling thread obeys file permissions even when the
// tests run as root (which may otherwise write into a file of mode 0444 or a
// folder of mode 0555): it sets the capabilities that override them aside.
// Per thread: use the files on the thread that made it.
class ObeyFileModes {
public:
    ObeyFileModes();
    ~ObeyFileModes();
    ObeyFileModes(const ObeyFileModes &) = delete;
    ObeyFileModes &operator=(const ObeyFileModes &) = delete;

private:
    bool restore = false;
};

// How many times longer the tests' waits may last: ORVELLA_WAIT_SCALE, 1 by
// default; sanitizer builds run many times slower.
int WaitScale();

namespace TestPaths {
// Source and build trees of the project, as the test runner passes them.
QString Source();
QString Binary();
} // namespace TestPaths

// Qt's PulseAudio plugin may abort while it takes its server connection down
// at exit (a race inside the plugin), after every test has passed. A test
// that may have played sound leaves once its own objects are gone, without
// the library teardown; sanitizer builds exit normally to keep their report.
[[noreturn]] void LeaveProcess(int status);

#define ORVELLA_TEST_MAIN_WITH(Application, TestObject)                                            \
    int main(int argc, char *argv[]) {                                                             \
        int status;                                                                                \
        {                                                                                          \
            Application app(argc, argv);                                                           \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
            TestObject test;                                                                       \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            status = QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        LeaveProcess(status);                                                                      \
    }
// The application class as QTEST_MAIN picks it.
#if defined(QT_WIDGETS_LIB)
#define ORVELLA_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#define ORVELLA_TEST_APPLICATION QGuiApplication
#else
#define ORVELLA_TEST_APPLICATION QCoreApplication
#endif
#define ORVELLA_SOUND_TEST_MAIN(TestObject)                                                        \
    ORVELLA_TEST_MAIN_WITH(ORVELLA_TEST_APPLICATION, TestObject)
#define ORVELLA_SOUND_TEST_GUILESS_MAIN(TestObject)                                                \
    ORVELLA_TEST_MAIN_WITH(QCoreApplication, TestObject)
