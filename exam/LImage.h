#pragma once

#include <QLabel>

// A picture that keeps its proportions: its height follows its width.
class LImage : public QLabel {
    Q_OBJECT
public:
    // A picture that does not load leaves an empty area of the same rule.
    LImage(const QString &path, QWidget *parent = nullptr);
    QSize ImageSize() const { return QSize(imageWidth, imageHeight); }
    // Height for a width: width × image height / image width, whole pixels.
    static int HeightFor(int width, int imageWidth, int imageHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int imageWidth = 0;
    int imageHeight = 0;
};
