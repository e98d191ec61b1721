#pragma once

#include "SoundOutput.h"

#include <QtTest>

// The main of a test that may play sound: it leaves once its own objects
// are gone, without Qt's sound plugin teardown, which can abort at exit.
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
        SoundOutput::LeaveProcess(status);                                                         \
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
