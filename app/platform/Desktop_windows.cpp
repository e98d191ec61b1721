// The Windows desktop through user32 and kernel32: the window's topmost
// place in the z-order, a global hot key for the media play/pause key, and
// the thread execution state for keeping the machine awake.

#include "Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <windows.h>

namespace {
// The hot key's identifier within the window; one key, so one number.
constexpr int kPlayPauseKey = 0;

class WindowsDesktop : public Desktop, public QAbstractNativeEventFilter {
public:
    explicit WindowsDesktop(QWidget *shown) : Desktop(shown) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // The hot key belongs to a window handle, which Qt makes when the
        // window is first shown and makes anew when the window is
        // re-created; each new handle takes the key again.
        window->installEventFilter(this);
        Register();
    }

    ~WindowsDesktop() override {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        Unregister();
        KeepAwake(Sleepy);
    }

    void SetOnTop(bool onTop) override {
        // Moves the window within the z-order only: no move, no resize, no
        // activation, so the window keeps its place and the user's focus.
        const HWND hwnd = reinterpret_cast<HWND>(window->winId());
        SetWindowPos(hwnd, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Qt keeps its own record of the flag and applies it when it
        // re-creates the window; without it a later change of flags would
        // drop the topmost place.
        if (QWindow *handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    }

    void KeepAwake(Awake level) override {
        // The state belongs to the calling thread: always the GUI thread
        // here. ES_CONTINUOUS alone clears what an earlier call asked for.
        EXECUTION_STATE state = ES_CONTINUOUS;
        if (level != Sleepy) state |= ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED;
        if (level == ScreenAwake) state |= ES_DISPLAY_REQUIRED;
        SetThreadExecutionState(state);
    }

    // Windows has no desktop-wide media controls that read this.
    void SetPlaying(bool) override {}

    bool nativeEventFilter(const QByteArray &type, void *message, long *result) override {
        if (type != "windows_generic_MSG") return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_HOTKEY || msg->hwnd != registered ||
            msg->wParam != WPARAM(kPlayPauseKey))
            return false;
        emit PlayPause();
        if (result) *result = 0;
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window &&
            (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show))
            Register();
        return false;
    }

private:
    // Takes the key for the window's current handle; none before the
    // window has one (asking for winId here would make it too early).
    void Register() {
        const HWND hwnd = reinterpret_cast<HWND>(window->internalWinId());
        if (hwnd == registered) return;
        Unregister();
        // Fails when another program holds the key; the key then simply
        // does not reach this one.
        if (hwnd && RegisterHotKey(hwnd, kPlayPauseKey, MOD_NOREPEAT, VK_MEDIA_PLAY_PAUSE))
            registered = hwnd;
    }

    void Unregister() {
        if (!registered) return;
        UnregisterHotKey(registered, kPlayPauseKey);
        registered = nullptr;
    }

    HWND registered = nullptr; // the window that holds the hot key, if any
};
} // namespace

Desktop::Desktop(QWidget *shown) : QObject(shown), window(shown) {}

Desktop *Desktop::Create(QWidget *window) {
    return new WindowsDesktop(window);
}
