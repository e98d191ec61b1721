#pragma once

#include <QLabel>

class QTimer;

// A short notice that stands over the foot of a widget for a few seconds
// and goes by itself: the answer to an action whose result is not on
// show where the learner acted (a file added to the download list).
class WToast : public QLabel {
    Q_OBJECT
public:
    static constexpr int shownMs = 4000;

    // Shows the text over `host`, replacing a notice already there.
    static WToast *Show(QWidget *host, const QString &text);
    // The notice of `host`, if one was ever shown.
    static WToast *Of(QWidget *host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit WToast(QWidget *host);
    void Place();

    QTimer *timer;
};
