#pragma once

#include "WContent.h"

#include <QDir>
#include <QList>
#include <QString>

class QMenu;

// A chapter mark of a media item: its name and its time from the start.
struct Mark {
    QString name;
    int time = 0; // seconds
};

// A video or audio row of the course contents. It carries what the player
// and the download list need; the decoder hands it back with Started.
class WMedia : public WContent {
    Q_OBJECT
public:
    WMedia(MainWindow *main, int number, const QJsonObject &element, WSegment *segment, WExam *gate,
           bool accessible, const QDir &folder, QWidget *parent = nullptr);
    // A bare item without a row, for tools that play a lone file.
    explicit WMedia(QWidget *parent = nullptr);

    // The menu that Menu opens, built afresh for the file as it is now.
    QMenu *MakeMenu();
    void Menu(const QPoint &global);
    // The local file of a variant.
    QString FilePath(bool low) const;
    // The variant the menu offers: low when "vlow" is on and there is one.
    bool PreferLow() const;

    bool audio = false;
    qint64 size[2] = {0, 0}; // content bytes of the full and the low variant
    int cdn[2] = {0, 0};     // content-host selections of the two variants
    QString name;
    QString picture; // "img": the picture shown while an audio item plays
    QDir folder;
    // The seek bar keeps a pointer to this list while the item plays.
    QList<Mark> marks;

protected:
    bool event(QEvent *event) override;
};
