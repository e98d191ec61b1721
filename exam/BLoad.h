#pragma once

#include <QFrame>

class QLabel;
class WLoad;

// A flat button with a busy indicator: while busy it spins and ignores clicks.
class BLoad : public QFrame {
    Q_OBJECT
public:
    BLoad(const QString &text, QWidget *parent = nullptr);
    void SetBusy(bool busy);
    bool Busy() const { return busy; }
    QString Text() const;

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool busy = false;
    WLoad *load;
    QLabel *label;
};
