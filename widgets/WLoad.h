#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The busy indicator: a turning arc that grows and shrinks, with the
// progress as a percentage over it once there is some.
class WLoad : public QWidget {
    Q_OBJECT
public:
    // background: null for none.
    WLoad(QWidget *parent, int diameter, int lineWidth, int textSize, const QColor &color,
          const QColor *background = nullptr);

    // 1 or more hides the indicator; below it shows and spins.
    void SetProgress(double progress);
    void Stop();

    bool Spinning() const;
    // The percentage painted over the arc; empty at progress 0.
    QString Text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Center();

    int diameter;
    int lineWidth;
    int textSize;
    QColor color;
    QColor background; // invalid when there is none
    double progress = 0;
    double value = 0; // animation value, 0 to 2 over one cycle
    QVariantAnimation *animation;
    QRect arc; // the region repainted on each animation step
};
