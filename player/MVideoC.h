#pragma once

#include "MVideo.h"

#include <QRect>
#include <QWidget>

// The painted surface of the software route: each picture is already 32-bit
// RGB at the player area's size, so painting is one blit of the frame's
// memory, wrapped without a copy.
class MVideoC : public MVideo, public QWidget {
public:
    explicit MVideoC(QWidget *parent);

    void SetGeometry(QPoint position, QSize size) override;

protected:
    void ShowSurface(bool shown) override;
    void FrameChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect target; // the widget's own rectangle after the last SetGeometry
};
