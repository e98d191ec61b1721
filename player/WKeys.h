#pragma once

#include <QFrame>
#include <QPointer>

class BButton;

// The list of every key the program answers, grouped, over the whole
// window; F1 or ? opens it and Escape closes it.
class WKeys : public QFrame {
    Q_OBJECT
public:
    explicit WKeys(QWidget *window);

    void Open();
    void Close();
    bool IsOpen() const { return isVisible(); }
    // The keys as shown, one "keys: what they do" line each, group titles
    // included; what a screen reader reads and tests compare.
    QStringList Lines() const { return lines; }
    // Whether the key press asks for this list (F1, or ? in any layout).
    static bool IsHelpKey(int key, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList lines;
    BButton *close;
    QPointer<QWidget> before; // the focus to give back
};
