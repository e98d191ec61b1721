/*
 * Tests the player's controls: the seek bar's download limit, painting and chapter tips, the time
 * label, the volume control with its mute button and SVG icon, and the speed control's steps and
 * snapping. Qt Test runs each slot in turn; a slot ending in _data builds rows that the slot of
 * the same name reads with QFETCH. initTestCase runs first, so every test sees the C locale and
 * the program's style sheet. The helpers in the unnamed namespace render icons to images, send
 * hover events and read the tooltip a slider would show.
 */
#include "BButton.h"
#include "LTime.h"
#include "PlayerKeys.h"
#include "SVGIconEngine.h"
#include "TestSupport.h"
#include "Theme.h"
#include "WGain.h"
#include "WRate.h"
#include "WSlider.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolTip>
#include <QtTest>

namespace {
// Converting to one fixed format lets two renders be compared with QCOMPARE and lets qAlpha be
// read the same way for every pixel.
QImage Render(const QIcon &icon, int size) {
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

void Hover(QWidget *w, QEvent::Type type) {
    // The point (5, 5) lies inside any of the controls, and the old position is given as (-1, -1).
    QHoverEvent event(type, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(w, &event);
}

QString ToolTipAt(WSlider &slider, int x) {
    // Hiding first keeps a tip from an earlier call from being read as this one's; an empty string
    // means no tip was shown.
    QToolTip::hideText();
    const QPoint pos(x, slider.height() / 2);
    QHelpEvent event(QEvent::ToolTip, pos, slider.mapToGlobal(pos));
    QApplication::sendEvent(&slider, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    // Under the program's own style sheet, which wraps every widget's style.
    void initTestCase() {
        // The C locale keeps decimal points in texts such as "1.0x" whatever the machine's
        // language.
        QLocale::setDefault(QLocale::c());
        qApp->setStyleSheet(Theme());
    }

    // A seek bar 200 pixels wide over 100 seconds, half downloaded; one
    // that may seek ahead of the download goes anywhere.
    void seekLimitedToDownload_data() {
        QTest::addColumn<bool>("ahead");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<int>("moveX");
        QTest::addColumn<int>("value"); // -1: nothing reported
        // 200 pixels over 100 seconds is 2 pixels a second, so x 60 is 30 s and the 50 s download
        // limit sits at x 100, where a click is already refused.
        QTest::newRow("click inside") << false << 60 << -1 << 30;
        QTest::newRow("click beyond") << false << 150 << -1 << -1;
        QTest::newRow("click at the limit") << false << 100 << -1 << -1;
        QTest::newRow("drag stops at the limit") << false << 40 << 190 << 50;
        QTest::newRow("drag inside") << false << 40 << 80 << 40;
        QTest::newRow("seeking ahead: click beyond") << true << 150 << -1 << 75;
        QTest::newRow("seeking ahead: drag beyond") << true << 40 << 190 << 95;
    }
    void seekLimitedToDownload() {
        QFETCH(bool, ahead);
        QFETCH(int, pressX);
        QFETCH(int, moveX);
        QFETCH(int, value);
        WSlider slider(0, 100, 0);
        // With tracking off, a drag reports nothing while moving, so the counts below are the
        // press plus the release.
        slider.setTracking(false);
        slider.resize(200, 20);
        slider.SetAvailable(50);
        slider.SetSeekAhead(ahead);
        slider.show();
        // Waiting for exposure lets mapToGlobal and the mouse events reach a widget that is really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy reported(&slider, &QSlider::valueChanged);
        const int y = slider.height() / 2;
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(pressX, y));
        if (moveX >= 0) {
            QMouseEvent move(QEvent::MouseMove, QPointF(moveX, y),
                             slider.mapToGlobal(QPoint(moveX, y)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&slider, &move);
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier,
                            QPoint(moveX >= 0 ? moveX : pressX, y));
        if (value < 0) {
            QCOMPARE(reported.count(), 0);
            // A refused press leaves the slider at its starting 0.
            QCOMPARE(slider.value(), 0);
        } else {
            // A click reports at once, a drag once more when released.
            QCOMPARE(reported.count(), moveX >= 0 ? 2 : 1);
            const int last = reported.last().at(0).toInt();
            // Within 2 of the expected value, which allows for rounding between pixels and
            // seconds.
            QVERIFY2(qAbs(last - value) <= 2, qPrintable(QString::number(last)));
        }
    }

    void availableFraction() {
        WSlider volume(0, 100, 50);
        QCOMPARE(volume.Available(), 1.0); // never downloads: accepts clicks anywhere
        // A range of zero reports 0.0 rather than dividing by it.
        WSlider empty(0, 0, 0);
        empty.SetAvailable(30);
        QCOMPARE(empty.Available(), 0.0);
        WSlider seek(0, 200, 0);
        seek.SetAvailable(50);
        // 50 downloaded of 200 is 0.25.
        QCOMPARE(seek.Available(), 0.25);
    }

    // Played, downloaded and remaining parts, with a gap of two pixels at
    // each chapter mark.
    void painting() {
        // Over 200 pixels and 100 seconds, the mark at 50 s lands at x 100, the played part ends
        // at x 50 and the downloaded part at x 100.
        QList<Mark> marks{{"Intro", 0}, {"Middle", 50}};
        WSlider slider(0, 100, 25);
        slider.resize(200, 20);
        slider.SetAvailable(50);
        slider.SetMarks(&marks);
        // grab renders the slider without it being shown.
        const QImage image = slider.grab().toImage();
        const int y = 20 / 2;
        auto at = [&](int x) { return QColor(image.pixel(x, y)).name(); };
        QCOMPARE(at(20), QColor("#d3b105").name());
        QCOMPARE(at(75), QColor("#CCC").name());
        QCOMPARE(at(98), QColor("#CCC").name());
        // x 99 and 100 are the two-pixel gap at the mark at x 100.
        QVERIFY(at(99) != QColor("#CCC").name());
        QVERIFY(at(100) != QColor("#CCC").name());
        QCOMPARE(at(150), QColor("#555").name());
        // The remaining groove covers rows y - 1 and y but not y + 1.
        QCOMPARE(QColor(image.pixel(150, y - 1)).name(), QColor("#555").name());
        QVERIFY(QColor(image.pixel(150, y + 1)).name() != QColor("#555").name());
    }

    // The last mark at or left of the pointer names the chapter.
    void markToolTips_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("tip");
        QTest::newRow("first chapter") << 100 << 99 << "Intro";
        QTest::newRow("second starts") << 100 << 100 << "Middle";
        QTest::newRow("end") << 100 << 201 << "Middle";
        // With a maximum of 0 the pointer still lands on the first chapter.
        QTest::newRow("no duration, no crash") << 0 << 100 << "Intro";
    }
    void markToolTips() {
        QFETCH(int, maximum);
        QFETCH(int, x);
        QList<Mark> marks{{"Intro", 0}, {"Middle", 50}};
        QWidget window;
        // The slider sits in a window that is shown and exposed before any tip is asked for.
        WSlider slider(0, maximum, 0, &window);
        slider.resize(202, 20);
        slider.SetMarks(&marks);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QFETCH(QString, tip);
        // Retried until it matches or times out, since the tip may need the event loop to appear.
        QTRY_COMPARE(ToolTipAt(slider, x), tip);
        QToolTip::hideText();
    }

    void time_data() {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("remaining");
        // Remaining is the duration less the position: 45 - 7 = 38, and for 2 h, 7200 - 303 = 6897
        // s, shown as 1:54:57; the layout follows the duration's length.
        QTest::newRow("45 s") << 45 << 7 << "07/45"
                              << "-38/45";
        QTest::newRow("90 s") << 90 << 65 << "1:05/1:30"
                              << "-0:25/1:30";
        QTest::newRow("20 min") << 1200 << 303 << "05:03/20:00"
                                << "-14:57/20:00";
        QTest::newRow("2 h") << 7200 << 303 << "0:05:03/2:00:00"
                             << "-1:54:57/2:00:00";
    }
    void time() {
        QFETCH(int, duration);
        QFETCH(int, position);
        LTime label("00:00:00");
        label.resize(110, 18);
        label.show();
        label.SetDuration(duration);
        label.SetTime(position);
        QFETCH(QString, elapsed);
        QCOMPARE(label.text(), elapsed);
        // A click switches the label between elapsed and remaining.
        QTest::mouseClick(&label, Qt::LeftButton);
        QFETCH(QString, remaining);
        QCOMPARE(label.text(), remaining);
        label.SetTime(position); // stays on remaining for the next reports
        QCOMPARE(label.text(), remaining);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(label.text(), elapsed);
    }

    // Mute goes to 0; unmute goes to 50, not back to the old level.
    void mute() {
        WGain gain;
        gain.show();
        QSignalSpy levels(gain.Slider(), &QSlider::valueChanged);
        // false sets the level outright; true, below, moves it by the given amount, so -1 from 50
        // gives 49.
        gain.SetValue(30, false);
        QTest::mouseClick(gain.Button(), Qt::LeftButton);
        QCOMPARE(gain.Slider()->value(), 0);
        const QImage silent = Render(gain.Button()->icon(), 24);
        QTest::mouseClick(gain.Button(), Qt::LeftButton);
        QCOMPARE(gain.Slider()->value(), 50);
        // Three reports: 30, then 0 on mute, then 50 on unmute.
        QCOMPARE(levels.count(), 3);
        QVERIFY(silent != Render(gain.Button()->icon(), 24));
        gain.SetValue(-1, true);
        QCOMPARE(gain.Slider()->value(), 49);
    }

    // The inner wave fades in up to 50, the outer one above it.
    void volumeIcon_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("outer");
        // The outer wave follows (level - 50) / 50, so 25 gives -0.5 and 80 gives 0.6; the inner
        // follows level / 50 except at 0, where both are -1.
        QTest::newRow("0") << 0 << "opacity: -1;"
                           << "opacity: -1;";
        QTest::newRow("25") << 25 << "opacity: 0.5;"
                            << "opacity: -0.5;";
        QTest::newRow("50") << 50 << "opacity: 1;"
                            << "opacity: 0;";
        QTest::newRow("80") << 80 << "opacity: 1.6;"
                            << "opacity: 0.6;";
    }
    void volumeIcon() {
        QFile file(":/img/volume.svg");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray source = file.readAll();
        QFETCH(int, level);
        const QString svg = QString::fromUtf8(WGain::IconSource(source, level));
        // Splitting on "<path" leaves the text before the first path plus one part per path, so
        // parts 2 and 3 are the second and third paths.
        const QStringList paths = svg.split("<path", Qt::SkipEmptyParts);
        QCOMPARE(paths.size(), 4);
        QFETCH(QString, inner);
        QFETCH(QString, outer);
        QVERIFY2(paths[2].contains(inner), qPrintable(paths[2]));
        QVERIFY2(paths[3].contains(outer), qPrintable(paths[3]));
    }

    // The renderer clamps the opacities: below 0 draws nothing, above 1 full.
    void volumeIconPixels() {
        QFile file(":/img/volume.svg");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray source = file.readAll();
        auto draw = [&](int level) {
            return Render(QIcon(new SVGIconEngine(WGain::IconSource(source, level))), 48);
        };
        // Counts the pixels with any alpha, that is, how much of the icon is drawn.
        auto ink = [](const QImage &image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += qAlpha(image.pixel(x, y)) > 0;
            return n;
        };
        const int mute = ink(draw(0)), half = ink(draw(50)), full = ink(draw(100));
        // Even at level 0 the icon still draws something.
        QVERIFY(mute > 0);
        QVERIFY(half > mute);
        QVERIFY(full > half);
        QCOMPARE(draw(0), draw(-10));
        QCOMPARE(draw(100), draw(150));
    }

    void iconEngine() {
        QFile file(":/img/play.svg");
        QVERIFY(file.open(QIODevice::ReadOnly));
        SVGIconEngine engine(file.readAll());
        const QPixmap pixmap = engine.pixmap(QSize(30, 20), QIcon::Normal, QIcon::Off);
        QCOMPARE(pixmap.size(), QSize(30, 20));
        QVERIFY(pixmap.hasAlphaChannel());
        // The clone is owned here and must render the same pixels as the engine it was copied
        // from.
        std::unique_ptr<QIconEngine> copy(engine.clone());
        QCOMPARE(copy->pixmap(QSize(30, 20), QIcon::Normal, QIcon::Off).toImage(),
                 pixmap.toImage());
    }

    void hoverWidens_data() {
        QTest::addColumn<bool>("rate");
        QTest::addColumn<int>("rest");
        QTest::newRow("volume") << false << 42;
        QTest::newRow("speed") << true << 36;
    }
    void hoverWidens() {
        QFETCH(bool, rate);
        QFETCH(int, rest);
        QWidget window;
        // The 14 is passed to WRate as it stands; either control is parented to the window, which
        // deletes it.
        QWidget *control = rate ? static_cast<QWidget *>(new WRate(14, &window))
                                : static_cast<QWidget *>(new WGain(&window));
        QSlider *slider = control->findChild<QSlider *>();
        window.show();
        // At rest each control has its own width with its slider hidden; hover widens both to 170
        // and shows the slider.
        QCOMPARE(control->width(), rest);
        QVERIFY(!slider->isVisible());
        Hover(control, QEvent::HoverEnter);
        QCOMPARE(control->width(), 170);
        QVERIFY(slider->isVisible());
        Hover(control, QEvent::HoverLeave);
        QCOMPARE(control->width(), rest);
        QVERIFY(!slider->isVisible());
    }

    void speed_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // Each step is a tenth: value v shows 0.5 + v / 10, so 20 gives 2.5x and 35 gives 4.0x.
        QTest::newRow("slowest") << 0 << "0.5x";
        QTest::newRow("normal") << 5 << "1.0x";
        QTest::newRow("2.5") << 20 << "2.5x";
        QTest::newRow("fastest") << 35 << "4.0x";
    }
    void speed() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(WRate::Text(value), text);
        WRate rate(14);
        QCOMPARE(rate.Label()->text(), QString("1.0x"));
        rate.SetValue(value, false);
        rate.SetValue(1, true);
        // A step of one from the set value, held at the maximum of 35 and not snapped: from 20 it
        // gives 21.
        QCOMPARE(rate.Slider()->value(), qMin(value + 1, 35));
    }

    void speedSteps_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("snapped");
        // Up to 15 (2.0x) every tenth is kept; above it the value goes to the nearer multiple of
        // 5, so 17 gives 15 and 18 gives 20.
        QTest::newRow("tenths below 2x stay") << 3 << 3;
        QTest::newRow("2.0x") << 15 << 15;
        QTest::newRow("2.2x to 2.0x") << 17 << 15;
        QTest::newRow("2.3x to 2.5x") << 18 << 20;
        QTest::newRow("2.7x to 2.5x") << 22 << 20;
        QTest::newRow("2.8x to 3.0x") << 23 << 25;
        QTest::newRow("4.0x") << 35 << 35;
    }
    void speedSteps() {
        QFETCH(int, value);
        QFETCH(int, snapped);
        QCOMPARE(WRate::Snap(value), snapped);
    }

    // Every place the pointer clicks or drags to on the open speed slider
    // gives a usual speed, and the fast end is still reached.
    void speedPointerSnaps() {
        QWidget window;
        auto *rate = new WRate(14, &window);
        window.resize(300, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Hover(rate, QEvent::HoverEnter);
        WSlider *slider = rate->Slider();
        // Waits until the hover has shown the slider and opened it wider than 60 pixels.
        QTRY_VERIFY(slider->isVisible() && slider->width() > 60);
        // A usual speed is any tenth up to 2.0x or a half step above it.
        auto usual = [](int v) { return v <= 15 || v % 5 == 0; };
        QSet<int> seen;
        const int y = slider->height() / 2;
        for (int x = 0; x < slider->width(); ++x) {
            QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, y));
            QVERIFY2(usual(slider->value()),
                     qPrintable(QString("click at %1: %2").arg(x).arg(slider->value())));
            seen << slider->value();
        }
        // Snapping must not cut off the top: the fast end 35 and the half step 25 are both reached
        // by some click.
        QVERIFY(seen.contains(35));
        QVERIFY(seen.contains(25));
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(0, y));
        // Dragging with the left button held, every third pixel, must also land only on usual
        // speeds.
        for (int x = 0; x < slider->width(); x += 3) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
            QVERIFY2(usual(slider->value()),
                     qPrintable(QString("drag to %1: %2").arg(x).arg(slider->value())));
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, y));
    }

    // The speed shown is also the way back to normal speed: a click, which
    // leaves the keys with the window, or Backspace anywhere in the player.
    void speedLabelResets() {
        QWidget window;
        auto *rate = new WRate(14, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // 25 is 3.0x, away from normal, so the click's reset can be seen.
        rate->SetValue(25, false);
        QTest::mouseClick(rate->Label(), Qt::LeftButton);
        QCOMPARE(rate->Slider()->value(), WRate::normal);
        // No focus policy means a click on the label leaves keyboard focus where it was.
        QCOMPARE(rate->Label()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(ActionForKey(Qt::Key_Backspace), PlayerAction::NormalSpeed);
    }
};

// QTEST_MAIN creates the application that widget tests need and runs every slot; the moc include
// is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestControls)
#include "test_controls.moc"
