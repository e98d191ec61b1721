#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/mount.h>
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
// emptied before and after each use. A test may have put a file or a
// read-only folder in its place, which would fail every later test.
namespace {
void Clear(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner |
                                    QFileDevice::WriteUser);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}
} // namespace

TempDataDir::TempDataDir() {
    if (QCoreApplication::applicationName() != "Orvella")
        QCoreApplication::setApplicationName("Orvella");
    QStandardPaths::setTestModeEnabled(true);
    Clear(storeFolder());
}

TempDataDir::~TempDataDir() {
    Clear(storeFolder());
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

namespace {
uint32_t Crc32(const QByteArray &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void Put32(QByteArray &out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.append(char(v >> (8 * i)));
}

void Chunk(QByteArray &out, const char *type, const QByteArray &data) {
    Put32(out, uint32_t(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    Put32(out, Crc32(typed));
}
} // namespace

QByteArray PngHeaderOnly(int width, int height) {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    Chunk(out, "IHDR", header);
    // A picture reader stops at the first data chunk to tell the size.
    Chunk(out, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    Chunk(out, "IEND", QByteArray());
    return out;
}

SmallDisk::SmallDisk(const QString &path, qint64 bytes) : folder(path) {
    QDir().mkpath(folder);
#ifdef Q_OS_LINUX
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                      options.constData()) == 0;
#else
    Q_UNUSED(bytes) // elsewhere the tests that need a full disk skip
#endif
}

SmallDisk::~SmallDisk() {
#ifdef Q_OS_LINUX
    if (mounted) ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
#endif
}

bool SmallDisk::Fill() {
    QFile filler(QDir(folder).filePath("filler"));
    if (!filler.open(QIODevice::Append)) return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    QFile probe(QDir(folder).filePath("probe"));
    const bool refused =
        !probe.open(QIODevice::WriteOnly) || probe.write(block) != block.size() || !probe.flush();
    probe.close();
    probe.remove();
    return refused;
}

void SmallDisk::Free() {
    QFile::remove(QDir(folder).filePath("filler"));
}
