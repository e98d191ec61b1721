#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX
namespace {
constexpr unsigned kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// The effective set of this thread gains or loses the overrides; the
// permitted set keeps them, so that they can come back.
bool SetOverrides(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (unsigned cap : kOverrides) {
        const __u32 bit = 1u << (cap % 32);
        if (on)
            data[cap / 32].effective |= bit & data[cap / 32].permitted;
        else
            data[cap / 32].effective &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}
} // namespace

ObeyFileModes::ObeyFileModes() : restore(geteuid() == 0 && SetOverrides(false)) {}

ObeyFileModes::~ObeyFileModes() {
    if (restore) SetOverrides(true);
}
#else
// Elsewhere no account overrides file modes.
ObeyFileModes::ObeyFileModes() = default;
ObeyFileModes::~ObeyFileModes() = default;
#endif

#ifdef Q_OS_WIN
// Windows takes the local data folder from the shell, not from the
// environment: Qt's test mode moves it into a "qttest" folder of its own,
// emptied before and after each use.
TempDataDir::TempDataDir() {
    if (QCoreApplication::applicationName() != "Orvella")
        QCoreApplication::setApplicationName("Orvella");
    QStandardPaths::setTestModeEnabled(true);
    QDir(storeFolder()).removeRecursively();
}

TempDataDir::~TempDataDir() {
    QDir(storeFolder()).removeRecursively();
}

QString TempDataDir::storeFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
#else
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
#endif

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
