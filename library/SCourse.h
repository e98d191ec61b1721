#pragma once

#include "WSPane.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

class ContentRows;
class WContent;
class WMedia;

// The contents of the open course: folding segments of numbered rows, with
// the access rules of the course's licence applied. The rows' requests
// leave through this pane's signals.
class SCourse : public WSPane {
    Q_OBJECT
public:
    explicit SCourse(QWidget *parent = nullptr);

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

signals:
    void OpenAsked(WContent *row);
    void DownloadAsked(WMedia *row, bool low);
    void DeleteAsked(WMedia *row);

protected:
    void Search(const QString &text) override;

private:
    void Connect(WContent *item);

    ContentRows *rows = nullptr; // of the list on show; dies with it
};
