#pragma once

#include <QFrame>
#include <QList>

class QVBoxLayout;
class WPane;

// The side bar: owns its panes for the life of the main window and shows
// one of them at a time.
class WSide : public QFrame {
    Q_OBJECT
public:
    explicit WSide(QWidget *main);

    // Takes the pane into the bar, hidden.
    void AddPane(WPane *pane);
    // Hides every other pane and shows this one.
    void ShowPane(WPane *pane);
    // Hides every pane; the course list shows itself again when it reloads.
    void ShowCourses();
    const QList<WPane *> &Panes() const { return panes; }

private:
    QWidget *main;
    QVBoxLayout *layout;
    QList<WPane *> panes;
};
