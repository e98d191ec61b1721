#pragma once

#include "Captions.h"

#include <QWidget>

// The captions over the picture: the cue of the moment as outlined text,
// centred at the bottom of the picture, in the cue's own direction and
// wrapped to the picture's width. The player area places it over the
// surface and keeps it above the control bar; it takes no input.
class MCaption : public QWidget {
    Q_OBJECT
public:
    explicit MCaption(QWidget *parent);

    // The item's cues (empty: none to show).
    void SetCues(const QList<Captions::Cue> &cues);
    // Shown or not: the user's switch ("c", the settings).
    void SetEnabled(bool on);
    // 0 small, 1 medium, 2 large: the text height against the picture's.
    void SetSize(int size);
    // The time of the picture on show; the cue of that time is shown.
    void SetTime(qint64 ms);
    // Pixels at the bottom the text keeps clear of (the control bar).
    void SetBottomClear(int pixels);

    // The cue on show (-1: none) and its text as shown.
    int Index() const { return index; }
    QString Text() const;
    bool Showing() const { return on && index >= 0; }
    // Where the text's lines stand and which way they run: for tests.
    QRect TextRect() const;
    Qt::LayoutDirection TextDirection() const;
    int PixelSize() const;

protected:
    QFont TextFont() const;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Captions::Cue> cues;
    int index = -1;
    bool on = true;
    int size = 1;
    int bottomClear = 0;
};
