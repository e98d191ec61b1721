#pragma once

#include "Items.h"
#include "SearchHit.h"
#include "WSPane.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>

class ContentRows;
class QLabel;
class WContent;
class WHits;
class WMedia;

// The contents of the open course: folding segments of numbered rows, with
// the access rules of the course's licence applied, a "Continue" to the
// item last on, and the learner's progress on every row. Its search also
// finds words in the course's text pages and captions. The rows' requests
// leave through this pane's signals.
class SCourse : public WSPane {
    Q_OBJECT
public:
    explicit SCourse(QWidget *parent = nullptr);

    // What the learner has done in the course about to be built.
    void SetProgress(const LearnerProgress &progress);
    // Whether the learner wants the low variant of media items where there
    // is one: what their menus offer to download.
    void SetLowWanted(bool low);
    void Build(const QDir &folder, const QJsonObject &info, const QJsonArray &data,
               const QJsonObject &user);
    QWidget *List() const { return content; }
    // The nearest media item after (direction 1) or before (-1) the row
    // that the user may open now, skipping those out of reach (not
    // accessible, or behind an exam not passed yet); null when there is
    // none. MediaNear makes the row when it was not made yet and unfolds
    // its segment; HasMediaNear only looks.
    WContent *MediaNear(const WContent *from, int direction);
    bool HasMediaNear(const WContent *from, int direction) const;

    // The words of pages and captions that hold the search text; set by
    // whoever wires the pane to the index.
    std::function<QVector<SearchHit>(const QString &)> findWords;

    // The row of the item, made if need be; null when the course has none.
    WContent *Row(const QByteArray &id);
    // The item after this one that may be opened now, made if need be;
    // null when none follows.
    WContent *NextAfter(const WContent *item);
    // The row's numbered title, as the contents show it.
    QString ItemTitle(const WContent *item) const;
    // Opens the item the learner was last on, at its place: what "Continue"
    // does. False when there is none.
    bool Continue();
    // The learner is on an item now (left at seconds); watched it so long
    // in all; read the page.
    void SetLast(const QByteArray &id, int seconds);
    void ShowWatched(const QByteArray &id, int seconds);
    void ShowRead(const QByteArray &id);

    QWidget *ContinueRow() const { return continueRow; }
    WHits *Hits() const { return hits; }

signals:
    void OpenAsked(WContent *row);
    // Open the row at a moment (ms), or where it opens by itself (-1).
    void OpenAtAsked(WContent *row, qint64 ms);
    void DownloadAsked(WMedia *row, bool low);
    void DeleteAsked(WMedia *row);

protected:
    void Search(const QString &text) override;

private:
    void Connect(WContent *item);
    void ShowContinue();
    void Chosen(int index);

    ContentRows *rows = nullptr; // of the list on show; dies with it
    LearnerProgress progress;
    bool lowWanted = false;
    QWidget *continueRow = nullptr; // of the list on show
    QLabel *continueText = nullptr;
    WHits *hits = nullptr;        // of the list on show
    QVector<SearchHit> shownHits; // in the order shown
    QVector<int> shownRows;       // plan index of each
};
