#pragma once

#include <QLabel>

// The time of the item on show over its duration; a click switches between
// the elapsed and the remaining time.
class LTime : public QLabel {
    Q_OBJECT
public:
    explicit LTime(const QString &text, QWidget *parent = nullptr);

    void SetDuration(int seconds);
    void SetTime(int seconds);
    bool Remaining() const { return remaining; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Toggle();
    QString Format(int seconds) const;

    int duration = 0; // seconds
    int current = 0;  // seconds
    bool remaining = false;
    QString format;
};
