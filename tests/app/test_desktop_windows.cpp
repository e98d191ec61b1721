// The Windows desktop layer against the real window system (Wine's or
// Windows'): the hot key's message reaches the program as PlayPause, and
// the topmost place is the window's own extended style.

#include "Desktop.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <windows.h>

class TestDesktopWindows : public QObject {
    Q_OBJECT

private slots:
    void hotKeyMessagePlaysAndPauses() {
        QWidget window;
        Desktop *desktop = Desktop::Create(&window);
        QSignalSpy spy(desktop, &Desktop::PlayPause);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const HWND hwnd = reinterpret_cast<HWND>(window.winId());
        // Another hot key number is not ours; the queue keeps the order, so
        // by the time our key's message is handled the other one was too.
        PostMessageW(hwnd, WM_HOTKEY, 7, MAKELPARAM(0, VK_MEDIA_PLAY_PAUSE));
        // What Windows posts when the registered key is pressed.
        PostMessageW(hwnd, WM_HOTKEY, 0, MAKELPARAM(0, VK_MEDIA_PLAY_PAUSE));
        QTRY_COMPARE(spy.count(), 1);
        PostMessageW(hwnd, WM_HOTKEY, 0, MAKELPARAM(0, VK_MEDIA_PLAY_PAUSE));
        QTRY_COMPARE(spy.count(), 2);
    }

    // The key follows the window to the handle it gets when re-created.
    void hotKeyFollowsRecreatedWindow() {
        QWidget window;
        Desktop *desktop = Desktop::Create(&window);
        QSignalSpy spy(desktop, &Desktop::PlayPause);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.destroy();
        window.create();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PostMessageW(reinterpret_cast<HWND>(window.winId()), WM_HOTKEY, 0, 0);
        QTRY_COMPARE(spy.count(), 1);
    }

    void onTopIsTheWindowsTopmostStyle() {
        QWidget window;
        Desktop *desktop = Desktop::Create(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const HWND hwnd = reinterpret_cast<HWND>(window.winId());
        const QRect placed = window.geometry();
        desktop->SetOnTop(true);
        QTRY_VERIFY(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
        desktop->SetOnTop(false);
        QTRY_VERIFY(!(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST));
        // Neither moved nor re-created.
        QCOMPARE(reinterpret_cast<HWND>(window.winId()), hwnd);
        QCOMPARE(window.geometry(), placed);
    }
};

QTEST_MAIN(TestDesktopWindows)
#include "test_desktop_windows.moc"
