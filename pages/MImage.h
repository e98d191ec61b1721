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
    // Empty, unsafe or unreadable names hide the view.
    void SetImage(const QString &name);

    struct Geometry {
        QRect backdrop;
        QRect picture;
    };
    static Geometry Place(int width, int height);
    const QPixmap &Picture() const { return picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDir folder;
    bool hasFolder = false;
    QPixmap picture;
    QPixmap backdrop;
};
