/*
 * Exercises WDialog on real widgets: where it places and sizes itself, how AddButton chains and
 * spaces its buttons, the order of closing and acting on a click, and how it mirrors, wraps text,
 * fits a tall body, answers Escape and drags. Most cases build the dialog, call SetMessage with
 * true to open it at once, wait until it is exposed, then measure geometry or send input. Where a
 * button or Dismiss closes a heap dialog, a QPointer watch confirms it is deleted on a later turn
 * of the event loop, not during the click.
 */
#include "WDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

class TestDialog : public QObject {
    Q_OBJECT
private slots:
    // The dialog is given a small child as its parent, yet it centres on that child's top window.
    // A QRect centre rounds down: the 800×500 window's centre is (399, 249) from its corner, and a
    // 330×100 dialog's own centre is (164, 49), so subtracting that offset puts the two centres on
    // the same point.
    void centresOnParentWindow() {
        QWidget top;
        top.setGeometry(100, 80, 800, 500);
        auto *inner = new QWidget(&top);
        inner->setGeometry(10, 10, 50, 50);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        WDialog dialog(inner);
        const QPoint centre = top.mapToGlobal(top.rect().center());
        QCOMPARE(dialog.pos(), centre - QPoint(164, 49));
        QCOMPARE(dialog.size(), QSize(330, 100));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    }

    // AddButton returns the dialog, so calls chain, and the test relies on findChildren listing
    // the buttons in creation order. QRect::right is the last pixel inside, so a difference of 2
    // between a button's left and the previous button's right leaves exactly one empty pixel
    // column between them.
    void buttonsInOrderWithGaps() {
        WDialog dialog;
        dialog.AddButton("one")->AddButton("two")->AddButton("three");
        dialog.SetMessage("Three buttons", true);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto buttons = dialog.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->text(), QString("one"));
        QCOMPARE(buttons[2]->text(), QString("three"));
        for (int i = 1; i < 3; ++i)
            QCOMPARE(buttons[i]->geometry().left() - buttons[i - 1]->geometry().right(), 2);
    }

    // The action runs only after the dialog has hidden, so it can open a follow-up dialog. The
    // first dialog is then deleted later, while the second, made inside the action, stays alive
    // and shown.
    void buttonClosesThenActs() {
        QWidget parent;
        parent.resize(600, 400);
        parent.show();
        auto *first = new WDialog(&parent);
        QPointer<WDialog> watch(first);
        QPointer<WDialog> second;
        bool firstVisibleDuringAction = true;
        first->AddButton("Next", [&] {
            firstVisibleDuringAction = first->isVisible();
            second = new WDialog(&parent);
            second->SetMessage("second", true);
        });
        first->SetMessage("first", true);
        QTest::mouseClick(first->findChild<QPushButton *>(), Qt::LeftButton);
        QVERIFY(!firstVisibleDuringAction);
        QVERIFY(second && second->isVisible());
        QTRY_VERIFY(watch.isNull()); // deleted on the next turn of the loop
        QVERIFY(second);
    }

    // In a right-to-left language the buttons run from the right, also over
    // a window that keeps itself left to right.
    void mirroredInRightToLeft() {
        QWidget parent;
        parent.setLayoutDirection(Qt::LeftToRight);
        parent.resize(600, 400);
        parent.show();
        // Only the application's direction at construction counts: it is set to right-to-left just
        // for the new call and restored at once, yet the dialog keeps right-to-left over a
        // left-to-right parent, so its first button ends up to the right of the second.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        auto *dialog = new WDialog(&parent);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        dialog->AddButton("first")->AddButton("second");
        dialog->SetMessage("Two buttons", true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
        const auto buttons = dialog->findChildren<QPushButton *>();
        QVERIFY(buttons[0]->geometry().left() > buttons[1]->geometry().right());
        delete dialog;
    }

    // A button that keeps the dialog open acts and leaves it open; the
    // dialog goes when told.
    void buttonKeepsOpen() {
        auto *dialog = new WDialog;
        QPointer<WDialog> watch(dialog);
        int acted = 0;
        // KeepsOpen makes the click run the action without closing. Dismiss hides the dialog at
        // once, and the deletion still follows on a later loop turn, as the watch shows.
        dialog->AddButton(
            "Check", [&acted] { ++acted; }, WDialog::KeepsOpen);
        dialog->SetMessage("form", true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        QCOMPARE(acted, 1);
        QVERIFY(dialog->isVisible());
        dialog->Dismiss();
        QVERIFY(!dialog->isVisible());
        QTRY_VERIFY(watch.isNull());
    }

    // Opened at once or run later with exec: the whole message shows.
    void messageHeight_data() {
        // openNow is passed to SetMessage; when it is false the test shows the dialog by hand
        // afterwards, as a later exec would. Five repeats force many wrapped lines, so a fixed
        // height that is too small would show up.
        QTest::addColumn<bool>("openNow");
        QTest::addColumn<int>("repeats");
        QTest::newRow("opened at once") << true << 1;
        QTest::newRow("opened at once, five times as long") << true << 5;
        QTest::newRow("run later, five times as long") << false << 5;
    }
    void messageHeight() {
        QFETCH(bool, openNow);
        QFETCH(int, repeats);
        auto *open = new WDialog;
        open->AddButton("Ok");
        open->SetMessage(QString("A message long enough to wrap over more than one line in a "
                                 "dialog that is only three hundred and thirty pixels wide. ")
                             .repeated(repeats),
                         openNow);
        if (!openNow) {
            open->show();
            QVERIFY(QTest::qWaitForWindowExposed(open));
        }
        // The message is taken to be the label not named head; if several qualify, the last one
        // found wins.
        QLabel *message = nullptr;
        for (QLabel *l : open->findChildren<QLabel *>())
            if (l->objectName() != "head") message = l;
        QVERIFY(message);
        // The whole message shows, and the height stays fixed.
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
        QCOMPARE(open->minimumHeight(), open->maximumHeight());
        QVERIFY(message->height() >= 80);
        delete open;
    }

    // A body at least 150 pixels tall must not push the button past the dialog's bottom edge, and
    // the body must end above the button's top.
    void tallBodyKeepsButtonsInView() {
        WDialog dialog;
        dialog.SetTitle("Title");
        auto *tall = new QWidget;
        tall->setMinimumHeight(150);
        dialog.SetBody(tall);
        dialog.AddButton("Ok");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *button = dialog.findChild<QPushButton *>();
        QVERIFY(button->mapTo(&dialog, QPoint(0, button->height())).y() <= dialog.height());
        QVERIFY(tall->geometry().bottom() < button->mapTo(&dialog, QPoint()).y());
    }

    // Escape hides the dialog even when its only button has no action attached.
    void emptyActionAndEscape() {
        WDialog dialog;
        dialog.AddButton("Ok");
        dialog.SetMessage("m", true);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    void dragsWithLeftButtonOnly() {
        WDialog dialog;
        dialog.SetMessage("drag me", true);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint start = dialog.pos();
        // Press, move and release go straight to the dialog with matching local and global points,
        // and the move carries the held button in its buttons state. A right-button drag of (40,
        // 25) leaves the dialog where it was, while a left-button drag moves it by exactly (40,
        // 25).
        auto drag = [&](Qt::MouseButton button, QPoint by) {
            const QPoint at(50, 30);
            QMouseEvent press(QEvent::MouseButtonPress, at, dialog.mapToGlobal(at), button, button,
                              Qt::NoModifier);
            QApplication::sendEvent(&dialog, &press);
            const QPoint to = at + by;
            QMouseEvent move(QEvent::MouseMove, to, dialog.mapToGlobal(at) + by, Qt::NoButton,
                             button, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, dialog.mapToGlobal(at) + by, button,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &release);
        };
        drag(Qt::RightButton, QPoint(40, 25));
        QCOMPARE(dialog.pos(), start);
        drag(Qt::LeftButton, QPoint(40, 25));
        QCOMPARE(dialog.pos(), start + QPoint(40, 25));
    }
};

QTEST_MAIN(TestDialog)
#include "test_dialog.moc"
