/*
 * Checks the theme's style sheet without relying on how the theme chose its colours. Rules parses
 * the sheet into selector-to-property maps and Colour reads each value. contrast_data pairs each
 * text with the ground it sits on, and contrast requires at least 4.5 to 1 against every colour a
 * see-through ground can end up as. qtAcceptsIt has Qt apply the sheet and fails on any warning it
 * logs. fileDialogIsDark renders parts of Qt's own folder dialog and measures their mean grey.
 */
#include "BuildProfile.h"
#include "Palette.h"
#include "TestSupport.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

namespace {
// Messages gathered by Collect while it is the installed handler.
QStringList warnings;

// Contrast as the accessibility guidelines define it (WCAG 2), worked out
// here from the colours the sheet names, apart from how the theme chose them.
double Linear(double c) {
    // Turns a channel from 0 to 1 into linear light. A channel of 0.5 gives about 0.214; one at or
    // below 0.03928 is simply divided by 12.92.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const QColor &c) {
    // Green weighs most. Pure white gives 1 and pure black gives 0.
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}
double Contrast(const QColor &a, const QColor &b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter value over the darker one, each plus 0.05. White on black gives 1.05 / 0.05 =
    // 21; the same colour twice gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// "#FFF", "#d3b105", "white", "rgba(0, 0, 0, 80%)", "rgba(0,0,0,0.4)".
QColor Colour(const QString &value) {
    // Matches only rgba(...) with four numbers. The alpha is a fraction, or a percentage when '%'
    // follows it.
    static const QRegularExpression rgba(
        R"(rgba\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*([\d.]+)(%?)\s*\))");
    const QRegularExpressionMatch m = rgba.match(value);
    if (m.hasMatch()) {
        // "80%" gives 0.8 and "0.4" stays 0.4; scaled to 0..255 these become 204 and 102.
        const double alpha = m.captured(4).toDouble() / (m.captured(5).isEmpty() ? 1 : 100);
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                      qRound(alpha * 255));
    }
    // Names and hex forms go to QColor. A value it cannot read comes back invalid, which contrast
    // reports.
    return QColor(value.trimmed());
}

// A see-through ground over what may lie under it: the worst of white and
// black below.
QList<QColor> Grounds(const QColor &ground) {
    // An opaque ground is checked as it is.
    if (ground.alpha() == 255) return {ground};
    QList<QColor> under;
    for (const QColor &below : {QColor(Qt::white), QColor(Qt::black)}) {
        const double a = ground.alphaF();
        // Mixes by alpha: rgba(0,0,0,0.4) over white gives 0.6 in each channel, and over black it
        // stays black. The text must read on both.
        under << QColor::fromRgbF(ground.redF() * a + below.redF() * (1 - a),
                                  ground.greenF() * a + below.greenF() * (1 - a),
                                  ground.blueF() * a + below.blueF() * (1 - a));
    }
    return under;
}

// The sheet as selector → properties; a later rule overrides an earlier
// one, as in the sheet itself.
QMap<QString, QMap<QString, QString>> Rules(const QString &sheet) {
    QMap<QString, QMap<QString, QString>> rules;
    // A selector list up to '{', then its declarations up to '}'.
    static const QRegularExpression rule(R"(([^{}]+)\{([^{}]*)\})");
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // "QLabel, QMenu { color: #FFF }" gives each of the two selectors the same property.
        // Selectors are simplified so differences in spacing do not split the keys.
        for (const QString &selector : m.captured(1).split(',')) {
            for (const QString &declaration : m.captured(2).split(';')) {
                const int colon = declaration.indexOf(':');
                // Pieces without a colon, such as the empty one after a trailing ';', are skipped.
                if (colon < 0) continue;
                // Assigning again replaces the value, so the last rule in the sheet wins.
                rules[selector.simplified()][declaration.left(colon).trimmed()] =
                    declaration.mid(colon + 1).trimmed();
            }
        }
    }
    return rules;
}
void Collect(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    // Debug and info output is not recorded; anything from a warning up counts against the sheet.
    if (type != QtDebugMsg && type != QtInfoMsg) warnings << msg;
}
} // namespace

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    // Every text of the theme on the ground it stands on reads at 4.5 to 1
    // or better: each (text rule, ground rule) pair the interface puts
    // together, from the sheet's own values.
    void contrast_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ground");
        const auto rules = Rules(Theme());
        // Warns when the selector or property is missing and returns an empty value, which
        // contrast then reports as invalid under the row's name.
        auto value = [&](const QString &selector, const QString &property) {
            const QString v = rules.value(selector).value(property);
            if (v.isEmpty()) qWarning("no %s in %s", qPrintable(property), qPrintable(selector));
            return v;
        };
        struct Pair {
            // The text colour and the ground may come from different rules, since text often sits
            // on a ground set elsewhere, such as #error on WSide.
            const char *name, *textRule, *textProperty, *groundRule, *groundProperty;
        };
        const Pair pairs[] = {
            {"pane header", "#SHead QLabel", "color", "#SHead", "background"},
            {"side bar", "QLabel", "color", "WSide", "background"},
            {"window", "QLabel", "color", "Win", "background"},
            {"dialog", "QLabel", "color", "QDialog", "background-color"},
            {"dialog button", "QDialog > #btns QPushButton", "color", "QDialog > #btns QPushButton",
             "background"},
            {"dialog button, disabled", "QDialog > #btns QPushButton::disabled", "color",
             "QDialog > #btns QPushButton", "background"},
            {"tool tip", "QToolTip", "color", "QToolTip", "background"},
            {"combo box", "QComboBox", "color", "QComboBox", "background"},
            {"combo box, disabled", "QComboBox:disabled", "color", "QComboBox:disabled",
             "background"},
            {"combo list", "QComboBox QAbstractItemView", "color", "QComboBox QAbstractItemView",
             "background"},
            {"combo selection", "QComboBox QAbstractItemView", "selection-color",
             "QComboBox QAbstractItemView", "selection-background-color"},
            {"list selection", "QListWidget", "color", "QListWidget:item:selected", "background"},
            {"menu", "QMenu::item", "color", "QMenu", "background-color"},
            {"menu selection", "QMenu::item", "color", "QMenu::item:selected", "background"},
            {"menu label", "QMenu QLabel", "color", "QMenu QLabel:hover", "background"},
            {"submit", "#submit QLabel", "color", "#submit", "background"},
            {"reset", "#reset", "color", "#reset", "background"},
            {"error on the side bar", "#error", "color", "WSide", "background"},
            {"error in a dialog", "#error", "color", "QDialog", "background-color"},
            {"section", "#sect", "color", "WSide", "background"},
            {"row name", "#name", "color", "WSide", "background"},
            {"row time", "#time", "color", "WSide", "background"},
            {"row description", "#desc", "color", "WSide", "background"},
            {"publisher", "#pub", "color", "WSide", "background"},
            {"size", "#size", "color", "WSide", "background"},
            {"text page", "QTextBrowser", "color", "QTextBrowser", "background"},
            {"error overlay", "QLabel", "color", "MError", "background"},
            {"error overlay button", "MError QPushButton", "color", "MError QPushButton",
             "background"},
            {"loading overlay", "QLabel", "color", "MLoad", "background"},
            {"loading button", "MLoad QPushButton", "color", "MLoad QPushButton", "background"},
            {"file list", "QFileDialog QAbstractItemView", "color", "QFileDialog QAbstractItemView",
             "background"},
            {"file selection", "QFileDialog QAbstractItemView", "selection-color",
             "QFileDialog QAbstractItemView", "selection-background-color"},
            {"file header", "QFileDialog QHeaderView::section", "color",
             "QFileDialog QHeaderView::section", "background"},
            {"file button", "QPushButton", "color", "QFileDialog QPushButton", "background"},
            {"file default button", "QPushButton", "color", "QFileDialog QPushButton:default",
             "background"},
            {"file button, disabled", "QFileDialog QPushButton:disabled", "color",
             "QFileDialog QPushButton", "background"},
            {"file box, disabled", "QFileDialog QComboBox:disabled", "color",
             "QFileDialog QComboBox:disabled", "background"},
        };
        // One row per pair, named after it and carrying the raw property values. The current row's
        // colours then come from BuildProfile and Palette instead of the sheet.
        for (const Pair &pair : pairs)
            QTest::newRow(pair.name) << value(pair.textRule, pair.textProperty)
                                     << value(pair.groundRule, pair.groundProperty);
        // The current row of the contents keeps its colours outside the sheet.
        QTest::newRow("current row")
            << QString(BuildProfile::currentRowTextColor) << Palette::CurrentRowSurface().name();
        // And any rule that gives both.
        for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
            // background is taken over background-color. Rules whose ground cannot be read or is
            // fully clear are skipped. Each remaining row is named "rule " plus its selector, so a
            // failure names the rule.
            const QString ground = it->value("background", it->value("background-color"));
            // A see-through ground takes the one of what lies under it.
            if (it->contains("color") && Colour(ground).isValid() && Colour(ground).alpha() > 0)
                QTest::newRow(qPrintable("rule " + it.key())) << it->value("color") << ground;
        }
    }
    void contrast() {
        QFETCH(QString, text);
        QFETCH(QString, ground);
        const QColor ink = Colour(text);
        // Both values must parse; the row's two values are printed when one does not.
        QVERIFY2(ink.isValid() && Colour(ground).isValid(), qPrintable(text + " on " + ground));
        // Grounds yields one colour for an opaque ground and two for a see-through one, and both
        // mixes must pass.
        for (const QColor &under : Grounds(Colour(ground))) {
            const double ratio = Contrast(ink, under);
            // The message gives the text, the ground, the mixed ground and the ratio to two
            // decimals.
            QVERIFY2(ratio >= 4.5, qPrintable(QString("%1 on %2 (%3): %4 to 1")
                                                  .arg(text, ground, under.name())
                                                  .arg(ratio, 0, 'f', 2)));
        }
    }

    void qtAcceptsIt() {
        warnings.clear();
        // The previous handler is kept so it can be put back before any check runs.
        auto previous = qInstallMessageHandler(Collect);
        qApp->setStyleSheet(Theme());
        QLabel error("x");
        error.setObjectName("error");
        QLabel plain("y");
        // Polishing applies the sheet to each label now, so its warnings arrive while Collect is
        // installed.
        error.ensurePolished();
        plain.ensurePolished();
        // Put back before QVERIFY2, which returns on failure and would otherwise leave Collect
        // installed.
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        // The label named "error" takes its own colour; the plain label takes the general label
        // colour.
        QCOMPARE(error.palette().color(QPalette::WindowText), QColor("#eb879b"));
        QCOMPARE(plain.palette().color(QPalette::WindowText), QColor("#FFF"));
        // Cleared so later tests start from Qt's default look.
        qApp->setStyleSheet({});
    }

    // Qt's own folder dialog on the dark theme: no light area left where
    // the user reads folder names. (The default button is drawn in the
    // accent colour on purpose; the other button must be dark.)
    void fileDialogIsDark_data() {
        QTest::addColumn<QString>("part");
        // Object names of parts inside Qt's folder dialog, plus "Cancel", which is found by its
        // text.
        for (const char *part : {"folders", "sidebar", "lookInCombo", "fileNameEdit", "Cancel"})
            QTest::newRow(part) << part;
    }
    void fileDialogIsDark() {
        QFETCH(QString, part);
        qApp->setStyleSheet(Theme());
        QFileDialog dialog(nullptr, "Folder", QDir::tempPath());
        // Without this option the platform's own dialog may show, and the sheet does not style it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *widget = nullptr;
        // Only one of the two views is shown at a time, and the visible one is measured.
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
        // Fails when the part was not found or is hidden.
        QVERIFY(widget && widget->isVisible());
        const QImage image = widget->grab().toImage();
        // qint64, because an int would overflow beyond about 8.4 million pixels at 255 each.
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        // The mean of qGray values, from 0 for black to 255 for white. Below 90 counts as dark.
        const qint64 mean = sum / (qint64(image.width()) * image.height());
        // Cleared before the check, which returns on failure.
        qApp->setStyleSheet({});
        QVERIFY2(mean < 90, qPrintable(QString("%1 is light: mean grey %2").arg(part).arg(mean)));
    }
};

// Runs each private slot of TestTheme.
QTEST_MAIN(TestTheme)
#include "test_theme.moc"
