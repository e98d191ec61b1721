#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QTimer;

// At an item's end, the next item the learner may open, over the player
// area: its title, a short countdown when one runs, and the buttons to
// play it now or stay. It sits at the bottom right, above the control bar;
// its own texts follow the language's direction.
class MNext : public QFrame {
    Q_OBJECT
public:
    // Long enough to read the title and decide, short enough not to wait.
    static constexpr int countdownSeconds = 5;

    explicit MNext(QWidget *area);

    // Offers the item; seconds 0 offers it without a countdown.
    void Offer(const QString &title, int seconds);
    // Takes the offer back (another item opened, the course closed).
    void Withdraw();
    bool Offered() const { return isVisible(); }
    // Seconds left; 0 when no countdown runs.
    int Remaining() const { return remaining; }
    QPushButton *PlayNow() const { return play; }
    QPushButton *Stay() const { return stay; }

signals:
    // Play the offered item: chosen, or the countdown ran out.
    void Accepted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Tick();
    void Place();

    QLabel *heading;
    QLabel *name;
    QLabel *count;
    QPushButton *play;
    QPushButton *stay;
    QTimer *timer;
    int remaining = 0;
};
