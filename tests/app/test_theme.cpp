#include "TestSupport.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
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

    // Qt's own folder dialog on the dark theme: no light area left where
    // the user reads folder names. (The default button is drawn in the
    // accent colour on purpose; the other button must be dark.)
    void fileDialogIsDark_data() {
        QTest::addColumn<QString>("part");
        for (const char *part : {"folders", "sidebar", "lookInCombo", "fileNameEdit", "Cancel"})
            QTest::newRow(part) << part;
    }
    void fileDialogIsDark() {
        QFETCH(QString, part);
        qApp->setStyleSheet(Theme());
        QFileDialog dialog(nullptr, "Folder", QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *widget = nullptr;
        if (part == "folders") { // the list or the detail view, whichever shows
            for (const char *name : {"listView", "treeView"})
                if (auto *view = dialog.findChild<QAbstractItemView *>(name); view->isVisible())
                    widget = view;
        } else if (part == "Cancel") {
            for (auto *button : dialog.findChildren<QPushButton *>())
                if (button->text() == "Cancel") widget = button;
        } else {
            widget = dialog.findChild<QWidget *>(part);
        }
        QVERIFY(widget && widget->isVisible());
        const QImage image = widget->grab().toImage();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        const qint64 mean = sum / (qint64(image.width()) * image.height());
        qApp->setStyleSheet({});
        QVERIFY2(mean < 90, qPrintable(QString("%1 is light: mean grey %2").arg(part).arg(mean)));
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
