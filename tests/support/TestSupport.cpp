#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

TempDataDir::TempDataDir() : previous(qgetenv("XDG_DATA_HOME")) {
    if (QCoreApplication::applicationName() != "Orvella")
        QCoreApplication::setApplicationName("Orvella");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
}

TempDataDir::~TempDataDir() {
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
}

QString TempDataDir::storeFolder() const {
    return QDir(dir.path()).filePath("Orvella");
}

QString TestPaths::Source() {
    return qEnvironmentVariable("ORVELLA_TEST_SOURCE");
}
QString TestPaths::Binary() {
    return qEnvironmentVariable("ORVELLA_TEST_BINARY");
}

int WaitScale() {
    const int scale = qEnvironmentVariableIntValue("ORVELLA_WAIT_SCALE");
    return scale > 0 ? scale : 1;
}
