#pragma once

#include "MVideo.h"

#include <QImage>
#include <QRect>
#include <QWidget>

struct SwsContext;

// The painted surface of the software route: each picture is already at the
// player area's size, in 32-bit RGB (painted as it is, wrapped without a
// copy) or in 4:2:0 (converted once into the image painted).
class MVideoC : public MVideo, public QWidget {
public:
    explicit MVideoC(QWidget *parent);
    ~MVideoC() override;

    void SetGeometry(QPoint position, QSize size) override;

protected:
    void ShowSurface(bool shown) override;
    void FrameChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Convert();

    QRect target;                    // the widget's own rectangle after the last SetGeometry
    QImage converted;                // the current 4:2:0 frame in RGB
    SwsContext *converter = nullptr; // for the size and format of the last one converted
    int matrix = -1;                 // the colour standard and range the converter was set to
    bool fullRange = false;
};
