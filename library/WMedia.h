#pragma once

#include "Items.h"
#include "WContent.h"

#include <QDir>
#include <QList>
#include <QString>

class QMenu;

// A video or audio row of the course contents. It carries what the player
// and the download list need (Entry gives it as a value).
class WMedia : public WContent {
    Q_OBJECT
public:
    WMedia(int number, const QJsonObject &element, WSegment *segment, WExam *gate, bool accessible,
           const QDir &folder, QWidget *parent = nullptr);
    // A bare item without a row, for tools that play a lone file.
    explicit WMedia(QWidget *parent = nullptr);

    // The menu that Menu opens, built afresh for the file as it is now.
    QMenu *MakeMenu();
    void Menu(const QPoint &global);
    // The local file of a variant.
    QString FilePath(bool low) const;
    // The variant the menu offers: low when the learner wants low variants
    // and there is one.
    bool PreferLow() const;
    // The item as a value, for the player and the engine.
    MediaEntry Entry() const;

    bool audio = false;
    qint64 size[2] = {0, 0}; // content bytes of the full and the low variant
    int cdn[2] = {0, 0};     // content-host selections of the two variants
    QString name;
    QString picture; // "img": the picture shown while an audio item plays
    QDir folder;
    // The seek bar keeps a pointer to this list while the item plays.
    QList<Mark> marks;
    QList<CaptionTrack> captions;
    bool lowWanted = false; // the learner's choice, handed down by the pane

signals:
    void DownloadAsked(WMedia *row, bool low);
    void DeleteAsked(WMedia *row);

protected:
    bool event(QEvent *event) override;
};
