#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class WSegment;

// The clickable header of a segment: its name and the folding arrow.
class WSegHead : public QWidget {
    Q_OBJECT
public:
    WSegHead(WSegment *segment, const QString &name);

    void SetExpanded(bool expanded);
    // While a row of the segment is open the header is dimmed and does not
    // fold.
    void SetRowOpen(bool open);

    bool clickable = true; // false while a row of the segment is open
    QLabel *arrow;
    WSegment *segment;
    QString spokenName;
    QGraphicsOpacityEffect *opacity;

public slots:
    // Folds or unfolds the segment, as a click does.
    void Activate();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
};
