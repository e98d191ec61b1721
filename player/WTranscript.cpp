/*
 * Shows a list of caption cues beside their start times, draws the line now being spoken in its
 * own colours and scrolls it into view, and turns a click on a line into a seek request. SetCues
 * fills the list and resets the mark. Playback time then comes in through SetTime, which picks the
 * line to mark. A click marks its line at once and holds that mark for a moment, so pictures still
 * coming from before the seek cannot pull it back. LineDelegate lays out and paints each row and
 * reads the item's time and spoken flag from its data roles.
 */
#include "WTranscript.h"

#include "BuildProfile.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTime>
#include <QVBoxLayout>

namespace {
// The cue's start in ms, read back for the time column, the tooltip and a click's seek.
constexpr int timeRole = Qt::UserRole;
// True only on the row SetTime marked last.
constexpr int spokenRole = Qt::UserRole + 1;
constexpr int pad = 8;
constexpr int timeWidth = 58;

// Hours show only from one hour on: 65000 ms gives "1:05" and 3725000 ms gives "1:02:05".
QString TimeText(qint64 ms) {
    const QTime t = QTime(0, 0).addMSecs(int(ms));
    return t.toString(ms >= 3600000 ? "h:mm:ss" : "m:ss");
}

// A line: its time in a column of its own on the side the text starts
// from, the text wrapped beside it in its own direction.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // On a 300-pixel row the inner box is 284 wide, and the text gets the 226 pixels that the time
    // column leaves free on its starting side.
    static QRect TextRect(const QRect &row, bool rtl) {
        const QRect inner = row.adjusted(pad, pad / 2, -pad, -pad / 2);
        return rtl ? inner.adjusted(0, 0, -timeWidth, 0) : inner.adjusted(timeWidth, 0, 0, 0);
    }
    static int Flags(bool rtl) {
        // Absolute: the side is the line's own, not the pane's mirrored one.
        return int(Qt::TextWordWrap) | int(Qt::AlignAbsolute) |
               int(rtl ? Qt::AlignRight : Qt::AlignLeft) | int(Qt::AlignTop);
    }

    // The height comes from wrapping the text to the visible width. A 300-pixel viewport gives 226
    // pixels of text, and the row is the wrapped height plus pad (4 pixels above and 4 below).
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        // Wrapped to the list's visible width, which the rows follow.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        // The 60-pixel floor keeps the width from going very small while the view is tiny, and 300
        // stands in when no view is known.
        const int width = qMax(60, view ? view->viewport()->width() : 300) - 2 * pad - timeWidth;
        const QRect bounds =
            option.fontMetrics.boundingRect(QRect(0, 0, width, 100000), Flags(false), text);
        return QSize(width + 2 * pad + timeWidth, bounds.height() + pad);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const bool spoken = index.data(spokenRole).toBool();
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool rtl = text.isRightToLeft();
        painter->save();
        // The spoken colour wins over the hover tint, so the marked row looks the same under the
        // pointer.
        if (spoken)
            painter->fillRect(option.rect, QColor(BuildProfile::currentRowColor));
        else if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, QColor(255, 255, 255, 18));
        // Same inner box as TextRect, so the time lines up with the first line of text.
        const QRect inner = option.rect.adjusted(pad, pad / 2, -pad, -pad / 2);
        QRect timeRect =
            rtl ? QRect(inner.right() - timeWidth + 1, inner.top(), timeWidth, inner.height())
                : QRect(inner.left(), inner.top(), timeWidth, inner.height());
        painter->setPen(spoken ? QColor(BuildProfile::currentRowTextColor) : QColor(160, 160, 160));
        painter->drawText(timeRect,
                          int(Qt::AlignTop) | int(Qt::AlignAbsolute) |
                              int(rtl ? Qt::AlignRight : Qt::AlignLeft),
                          TimeText(index.data(timeRole).toLongLong()));
        painter->setPen(spoken ? QColor(BuildProfile::currentRowTextColor)
                               : option.palette.color(QPalette::Text));
        // Paragraph direction follows the line itself, so an Arabic or Hebrew line in a
        // left-to-right window still reads correctly.
        painter->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        painter->drawText(TextRect(option.rect, rtl), Flags(rtl), text);
        painter->restore();
    }
};
} // namespace

WTranscript::WTranscript(QWidget *parent) : QFrame(parent) {
    setObjectName("transcript");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title = new QLabel(tr("Transcript"), this);
    title->setObjectName("sect");
    title->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(title);
    list = new QListWidget(this);
    list->setObjectName("lines");
    list->setItemDelegate(new LineDelegate(list));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(false);
    list->setWordWrap(true);
    list->setMouseTracking(true);
    list->setCursor(Qt::PointingHandCursor);
    layout->addWidget(list, 1);
    // SetTime comes before the hold is set, so the clicked line is marked at once. The hold then
    // keeps earlier times from moving the mark back while the window seeks.
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const qint64 start = item->data(timeRole).toLongLong();
        SetTime(start);
        hold = start;
        held.start();
        emit SeekAsked(start);
    });
}

// Any old mark and hold point at the previous list's rows, so both are cleared with it.
void WTranscript::SetCues(const QList<Captions::Cue> &list_) {
    cues = list_;
    current = -1;
    hold = -1;
    list->clear();
    for (const Captions::Cue &cue : cues) {
        // Newlines become spaces so that the delegate does all the wrapping to the pane's width.
        auto *item = new QListWidgetItem(QString(cue.text).replace('\n', ' '), list);
        item->setData(timeRole, cue.startMs);
        item->setToolTip(TimeText(cue.startMs));
    }
}

int WTranscript::Count() const {
    return list->count();
}

void WTranscript::SetTime(qint64 ms) {
    // Long enough for a seek to land; a seek that never reaches the line
    // (another one came) does not keep the mark away for longer.
    constexpr qint64 holdMs = 3000;
    // Example: after a click on a line starting at 60000, a picture at 58000 shown 0.5 s later is
    // ignored. One at 60040 ends the hold, and so does any time once 3 s have passed.
    if (hold >= 0) {
        if (ms < hold && held.elapsed() < holdMs) return;
        hold = -1;
    }
    int at = Captions::At(cues, ms);
    // Between two lines the last one spoken stays marked: the eye keeps its
    // place in the text.
    if (at < 0) {
        // Example: with cues starting at 0, 5000 and 9000 and nothing spoken at 7000, the search
        // stops on index 1. Before the first cue it finds nothing, and the mark is removed.
        for (int i = cues.size() - 1; i >= 0; --i) {
            if (cues.at(i).startMs <= ms) {
                at = i;
                break;
            }
        }
    }
    if (at == current) return;
    // The bounds check guards against an index that no longer matches a row.
    if (current >= 0 && current < list->count()) list->item(current)->setData(spokenRole, false);
    current = at;
    if (current < 0) return;
    QListWidgetItem *item = list->item(current);
    item->setData(spokenRole, true);
    list->scrollToItem(item, QAbstractItemView::EnsureVisible);
}
