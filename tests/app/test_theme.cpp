#include "TestSupport.h"
#include "Theme.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QtTest>

namespace {
QStringList warnings;
void Collect(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type != QtDebugMsg && type != QtInfoMsg) warnings << msg;
}
} // namespace

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    // The sheet is part of the product's look; every piece and every
    // palette value in between must stand where it stands.
    void matchesReference() {
        QFile reference(TestPaths::Source() + "/tests/app/theme.qss");
        QVERIFY(reference.open(QIODevice::ReadOnly));
        const QString expected = QString::fromUtf8(reference.readAll());
        const QString sheet = Theme();
        if (sheet != expected) {
            int i = 0;
            while (i < sheet.size() && i < expected.size() && sheet[i] == expected[i])
                ++i;
            QFAIL(qPrintable(QString("differs at %1: ...%2... instead of ...%3...")
                                 .arg(i)
                                 .arg(sheet.mid(qMax(0, i - 30), 60))
                                 .arg(expected.mid(qMax(0, i - 30), 60))));
        }
    }

    void qtAcceptsIt() {
        warnings.clear();
        auto previous = qInstallMessageHandler(Collect);
        qApp->setStyleSheet(Theme());
        QLabel error("x");
        error.setObjectName("error");
        QLabel plain("y");
        error.ensurePolished();
        plain.ensurePolished();
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(error.palette().color(QPalette::WindowText), QColor("#d5002b"));
        QCOMPARE(plain.palette().color(QPalette::WindowText), QColor("#FFF"));
        qApp->setStyleSheet({});
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
