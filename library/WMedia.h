#pragma once

#include "Items.h"
#include "WContent.h"

#include <QDir>
#include <QString>

class QMenu;

// A video or audio row of the course contents. It carries the item as the
// value the player, the engine and the download list take (Entry), read
// once from the row's element.
class WMedia : public WContent {
    Q_OBJECT
public:
    WMedia(int number, const QJsonObject &element, WSegment *segment, WExam *gate, bool accessible,
           const QDir &folder, QWidget *parent = nullptr);

    // The menu that Menu opens, built afresh for the file as it is now.
    QMenu *MakeMenu();
    void Menu(const QPoint &global);
    // The local file of a variant.
    QString FilePath(bool low) const;
    // The variant the menu offers: low when the learner wants low variants
    // and there is one.
    bool PreferLow() const;
    // The item as a value, for the player and the engine.
    const MediaEntry &Entry() const { return item; }

    QDir folder;
    bool lowWanted = false; // the learner's choice, handed down by the pane

signals:
    void DownloadAsked(WMedia *row, bool low);
    void DeleteAsked(WMedia *row);

protected:
    bool event(QEvent *event) override;

private:
    MediaEntry item;
};
