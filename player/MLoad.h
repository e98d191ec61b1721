#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class WLoad;

// The overlay of the player area while a media item opens or waits for its
// bytes: the busy indicator with the percentage, the fetcher's message and a
// way to the network help.
class MLoad : public QFrame {
    Q_OBJECT
public:
    explicit MLoad(QWidget *parent);

    // 1 or more stops and hides; the indicator is stopped only once, since
    // every painted frame asks again.
    void SetProgress(double progress, const QString &message);
    void Stop();
    bool Stopped() const { return stopped; }

private:
    bool stopped = false;
    WLoad *load;
    QLabel *message;
    QPushButton *help;
};
