#pragma once

#include <QDir>
#include <QFrame>
#include <QPixmap>

// A picture of the course, for instance behind an audio item: centred at
// two thirds of the smaller side, over a blurred and enlarged copy of
// itself that fills the view.
class MImage : public QFrame {
    Q_OBJECT
public:
    explicit MImage(QWidget *parent = nullptr);

    void SetFolder(const QString &folder);
    // Empty, unsafe or unreadable names hide the view. A large picture is
    // decoded on a worker thread and shown when it arrives.
    void SetImage(const QString &name);

    struct Geometry {
        QRect backdrop;
        QRect picture;
    };
    static Geometry Place(int width, int height);
    // A picture that is not square keeps its shape: the part of the square
    // it fills, centred, and the part of it that fills the backdrop.
    static QRect Fit(const QSize &picture, const QRect &square);
    static QRect Crop(const QSize &picture, const QSize &backdrop);
    const QPixmap &Picture() const { return picture; }
    // Hiding the view also forgets a picture still on its way.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Shown(const QImage &image);

    unsigned request = 0; // counts SetImage calls, so a late picture finds its own
    QDir folder;
    bool hasFolder = false;
    QPixmap picture;
    QPixmap backdrop;
};
