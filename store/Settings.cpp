/*
 * Loads each row of the configs table into typed fields when constructed, then keeps fields and
 * rows in step: Set parses a value through Apply in memory and writes the row through Save, which
 * emits Changed. Apply is the one place a stored key becomes a field value, both at load and on
 * each Set, and it ignores unknown keys. Text fields are read and written under textLock; flags
 * and numbers are atomics. Instance returns what Install last stored, so Install must run before
 * any Instance call.
 */
#include "Settings.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QVariant>

namespace {
Settings *installed = nullptr;

int Number(const QByteArray &value) {
    return value.toInt(); // anything that is not a decimal number reads as 0
}
} // namespace

Settings::Settings() {
    // Tools run without a store: the defaults stand.
    if (!QSqlDatabase::database(QSqlDatabase::defaultConnection, false).isOpen()) return;
    // Column 0 is read as the key and column 1 as its value.
    query.exec("SELECT * FROM configs");
    while (query.next())
        Apply(query.value(0).toString(), query.value(1).toByteArray());
    query.finish();
}

Settings &Settings::Instance() {
    Q_ASSERT(installed);
    return *installed;
}

void Settings::Install(Settings *settings) {
    installed = settings;
}

void Settings::Apply(const QString &key, const QByteArray &value) {
    std::atomic<bool> *const flags[] = {&vgpu,  &vhwd,   &vlow, &ppause,
                                        &pcont, &pratea, &csub, &pnext};
    static const char *const flagKeys[] = {"vgpu",  "vhwd",   "vlow", "ppause",
                                           "pcont", "pratea", "csub", "pnext"};
    std::atomic<int> *const numbers[] = {&prate, &pgain, &dlfrom, &dltill, &arate, &amono, &aamp};
    static const char *const numberKeys[] = {"prate", "pgain", "dlfrom", "dltill",
                                             "arate", "amono", "aamp"};
    // Any nonzero decimal turns a flag on: "2" gives true, while "yes" reads as 0 and gives false.
    for (size_t i = 0; i < std::size(flags); ++i)
        if (key == QLatin1String(flagKeys[i])) {
            *flags[i] = Number(value) != 0;
            return;
        }
    for (size_t i = 0; i < std::size(numbers); ++i)
        if (key == QLatin1String(numberKeys[i])) {
            *numbers[i] = Number(value);
            return;
        }
    if (key == "vquality") {
        // Clamped to 1..3; anything below 2 becomes 1, so 0 or -4 give 1 and 7 gives 3.
        int n = Number(value);
        if (n > 3) n = 3;
        if (n < 2) n = 1;
        vquality = n;
    } else if (key == "pcache") {
        // Clamped to 1..100 the same way: 0 gives 1, 250 gives 100.
        int n = Number(value);
        if (n > 100) n = 100;
        if (n < 2) n = 1;
        pcache = n;
    } else if (key == "vapi") {
        vapi = QString::fromUtf8(value);
    } else if (key == "adevice") {
        adevice = QString::fromUtf8(value);
    } else if (key == "asample") {
        asample = QString::fromUtf8(value);
    } else if (key == "csize") {
        csize = qBound(0, Number(value), 2);
    } else if (key == "clang") {
        clang = QString::fromUtf8(value);
    } else if (key == "plang") {
        plang = QString::fromUtf8(value);
    } else if (key == "precs") {
        precs = value;
    }
}

bool Settings::Save(const QString &key, const QByteArray &value) {
    query.prepare("REPLACE INTO configs (key, val) VALUES (?, ?)");
    query.addBindValue(key);
    query.addBindValue(value);
    const bool ok = query.exec();
    query.finish();
    // Emitted whether or not the write succeeded, so listeners see the value already applied in
    // memory.
    emit Changed(key);
    return ok;
}

bool Settings::SaveNumber(const QString &key, qint64 value) {
    return Save(key, QByteArray::number(value));
}

bool Settings::Set(const QString &key, const QVariant &value) {
    // Bools are stored as "1" or "0" so that Number reads them back; other values go as UTF-8
    // text, e.g. 42 becomes "42".
    const QByteArray bytes = value.type() == QVariant::Bool ? QByteArray(value.toBool() ? "1" : "0")
                                                            : value.toString().toUtf8();
    {
        QMutexLocker lock(&textLock);
        Apply(key, bytes);
    }
    return Save(key, bytes);
}

void Settings::SetLanguage(const QString &name) {
    SetText(plang, "plang", name);
}

// Skips Apply, so the value is stored exactly as given, with no clamping or parsing.
void Settings::SetText(QString &field, const QString &key, const QString &value) {
    {
        QMutexLocker lock(&textLock);
        field = value;
    }
    Save(key, value.toUtf8());
}

QString Settings::CaptionLanguage() const {
    const QString chosen = Text(clang);
    if (!chosen.isEmpty()) return chosen;
    // With no caption language chosen, it follows the program language by prefix: "Arabic..."
    // gives "ar", and anything unmatched gives "en".
    const QString program = Text(plang);
    if (program.startsWith("Farsi")) return "fa";
    if (program.startsWith("Arabic")) return "ar";
    if (program.startsWith("Kurd")) return "ku";
    return "en";
}

QString Settings::Text(const QString &field) const {
    QMutexLocker lock(&textLock);
    return field;
}
