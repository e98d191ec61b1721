#pragma once

#include <QFrame>

// The program's only top-level window: a frameless frame. It shows itself
// when built and quits the event loop when closed.
class Win : public QFrame {
    Q_OBJECT
public:
    Win();

protected:
    void closeEvent(QCloseEvent *e) override;
};
