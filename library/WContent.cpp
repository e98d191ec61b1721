/*
 * Draws one row of a course's contents: a title line with the numbered name, an optional time,
 * lock and done marks and the type icon, a thin watched line beneath, a lock reason, and a
 * description shown only while the row is current. The element constructor makes the row
 * interactive, so a left click or the keys HandleRowKeys handles emit OpenAsked. Locking comes
 * from the licence flag given at construction and from an optional gate exam, whose PassedChanged
 * reruns ShowLock once SetGate connects it. ShowWatched turns watched seconds into a share of the
 * duration and marks the row done at doneShare, and Describe keeps the spoken name in step with
 * time, lock and current state.
 */
#include "WContent.h"

#include "Access.h"
#include "BuildProfile.h"
#include "Contents.h"
#include "Palette.h"
#include "RichText.h"
#include "RowArt.h"
#include "RowInput.h"
#include "WExam.h"
#include "WSegment.h"
#include "WebLinks.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>

namespace {
// The busy indicator's colour, the program's accent.
constexpr const char *watchedColor = "#61D";

// How much of a media item was watched: a thin line, filled from the side
// the title starts on.
class WatchedLine : public QWidget {
public:
    explicit WatchedLine(QWidget *parent) : QWidget(parent) {
        setObjectName("watched");
        setFixedHeight(3);
    }
    void SetShare(double value) {
        // Clamped so that watching past the duration fills the line and no more.
        share = std::clamp(value, 0.0, 1.0);
        update();
    }
    double Share() const { return share; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // A faint track under the fill shows the whole length.
        painter.fillRect(rect(), QColor(255, 255, 255, 40));
        // Rounded to the nearest pixel: 200 pixels at share 0.333 fill 67.
        const int filled = int(width() * share + 0.5);
        // Right to left, the fill starts at the right edge: x = 200 - 67 = 133.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - filled : 0;
        painter.fillRect(QRect(x, 0, filled, height()), QColor(watchedColor));
    }

private:
    double share = 0;
};

// Texts without a letter of either direction follow the program's language.
bool RightToLeft(const QString &text) {
    return Contents::IsRightToLeft(text, QGuiApplication::isRightToLeft());
}
} // namespace

WContent::WContent(int rowKind, QWidget *parent) : WSearch(parent), kind(rowKind) {}

WContent::WContent(int number, const QJsonObject &element, WSegment *rowSegment, WExam *rowGate,
                   bool open, int rowKind, QWidget *parent)
    : WSearch(parent), kind(rowKind), accessible(open), gate(rowGate), segment(rowSegment),
      interactive(true) {
    const QString name = element.value("name").toString();
    itemName = name;
    const QString description = element.value("desc").toString();
    // Search compares with contains() against these lowercased copies, so the text it gets must
    // already be lowercase to match capitals in a name.
    searchName = name.toLower();
    searchDesc = description.toLower();
    id = Contents::Id(element);

    auto *layout = new QVBoxLayout(this);
    column = layout;
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);
    auto *title = new QWidget(this);
    title->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(title);
    titleRow = row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each title and each paragraph of a description stands in its own
    // direction, whatever the program's language: the title row is laid out
    // the way its name reads.
    title->setLayoutDirection(RightToLeft(name) ? Qt::RightToLeft : Qt::LeftToRight);
    // The label shows the elided, escaped numbered title; the tooltip holds the full name.
    auto *nameLabel = new QLabel(RichText::Safe(RowArt::Elide(Contents::NumberedTitle(
                                     number, name, QGuiApplication::isRightToLeft()))),
                                 title);
    nameLabel->setObjectName("name");
    nameLabel->setToolTip(RichText::Safe(name));
    row->addWidget(nameLabel);
    row->addStretch();

    // Seconds in every case: text pages give "time" and exams their exam's "time" in minutes, so 5
    // becomes 300; a missing value gives 0.
    if (kind == Media)
        duration = Contents::MediaSeconds(element);
    else if (kind == Text)
        duration = element.value("time").toInt() * 60;
    else
        duration = element.value("exam").toObject().value("time").toInt() * 60;
    // No time label for a zero duration; ShowWatched then never marks the row done.
    if (duration != 0) {
        time = new QLabel(Contents::TimeText(duration), title);
        time->setObjectName("time");
        time->setContentsMargins(4, 3, 4, 0);
        row->addWidget(time);
    }
    // The type icon must stay the row's last widget: ShowLock and ShowDone insert before count() -
    // 1.
    auto *icon = new QLabel(title);
    icon->setObjectName("icon");
    icon->setPixmap(RowArt::Icon(element.value("type").toString()));
    row->addWidget(icon);
    layout->addWidget(title);
    watchedLine = new WatchedLine(this);
    // Takes the title's direction so the fill grows from the side the name starts on; hidden until
    // ShowWatched reports seconds.
    watchedLine->setLayoutDirection(title->layoutDirection());
    watchedLine->hide();
    layout->addWidget(watchedLine);

    static const QRegularExpression space("\\s");
    // Course markup is made safe before anything parses it: the parser itself
    // loads style sheets and background pictures.
    const QString safe = RichText::Safe(description);
    // The plain text only decides the direction and whether there is any description at all.
    QString plain = QTextDocumentFragment::fromHtml(safe).toPlainText();
    // A right-to-left or left-to-right mark (U+200F, U+200E) leads the label so its first
    // paragraph takes the description's direction rather than the program's; decided before
    // remove() strips whitespace from plain in place.
    const QChar mark(RightToLeft(plain) ? 0x200F : 0x200E);
    // A description of only markup or whitespace gets no label; desc then stays null, which
    // SetCurrent checks.
    if (!plain.remove(space).isEmpty()) {
        desc = new QLabel(QString("<style>a {color: ") + BuildProfile::linkColor +
                              "}</style><div style='line-height: 1.1;'>" + mark + safe + "</div>",
                          this);
        desc->setObjectName("desc");
        desc->setContentsMargins(0, 5, 0, 0);
        desc->setWordWrap(true);
        OpenWebLinks(desc);
        // Hidden until the row becomes current.
        desc->hide();
        layout->addWidget(desc);
    }
    RowFocus::Mark(this);
    Access::SetRole(this, QAccessible::ListItem);
    const QString type = element.value("type").toString();
    // The spoken type follows "type": "vid", "aud", "exm", and anything else is a text page.
    Describe(Contents::NumberedTitle(number, name, QGuiApplication::isRightToLeft()),
             type == "vid"   ? tr("Video")
             : type == "aud" ? tr("Audio")
             : type == "exm" ? tr("Exam")
                             : tr("Text Page"),
             false);
    if (!accessible) {
        // A row outside the licence is drawn at half opacity but still emits OpenAsked; LockReason
        // tells why it stays shut.
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.5);
        setGraphicsEffect(dim);
    }
    // Reflects the licence and the gate exam's passed state as they stand now.
    ShowLock();
}

void WContent::SetGate(WExam *exam) {
    // The same exam again returns early, so the connection is never made twice.
    if (gate == exam) return;
    // The old exam's changes must no longer reach this row.
    if (gate) disconnect(gate, &WExam::PassedChanged, this, &WContent::ShowLock);
    gate = exam;
    if (gate) connect(gate, &WExam::PassedChanged, this, &WContent::ShowLock);
    ShowLock();
}

QString WContent::LockReason() const {
    // In the order the window refuses an opening.
    if (!accessible) return tr("Locked Licence.");
    if (gate && !gate->passed) return tr("Locked Exam %1.").arg(gate->itemName);
    // Empty means nothing locks the row.
    return QString();
}

void WContent::ShowLock() {
    // The element constructor is the one that sets titleRow; without it no lock is drawn.
    if (!titleRow) return;
    const QString reason = LockReason();
    if (reason.isEmpty()) {
        if (lockIcon) lockIcon->hide();
        if (lockReason) lockReason->hide();
        return;
    }
    const QString shown = RichText::Safe(reason);
    // The icon and reason labels are made on the first lock and afterwards only retexted, shown or
    // hidden.
    if (!lockIcon) {
        lockIcon = new QLabel(titleRow->parentWidget());
        lockIcon->setObjectName("lock");
        lockIcon->setPixmap(RowArt::Icon("lock"));
        lockIcon->setContentsMargins(4, 0, 4, 0);
        // Before the type icon, at the row's far end.
        titleRow->insertWidget(titleRow->count() - 1, lockIcon);
        lockReason = new QLabel(this);
        lockReason->setObjectName("reason");
        lockReason->setWordWrap(true);
        lockReason->setContentsMargins(0, 2, 0, 0);
        lockReason->setStyleSheet(
            "#reason {font-size: 12px; color: " + QString(BuildProfile::accentColor) + "}");
        // Index 1 puts the reason right under the title, above the watched line and the
        // description.
        column->insertWidget(1, lockReason);
    }
    lockIcon->setToolTip(shown);
    lockReason->setText(shown);
    lockIcon->show();
    lockReason->show();
}

void WContent::ShowWatched(int seconds) {
    // Negative seconds count as none.
    watchedSeconds = std::max(seconds, 0);
    if (!watchedLine) return;
    // Share of the duration: 450 of 600 seconds is 0.75, shown as "Watched 75%"; 700 of 600 fills
    // the line and shows 100%; a zero duration gives share 0.
    const double share = duration > 0 ? double(watchedSeconds) / duration : 0;
    static_cast<WatchedLine *>(watchedLine)->SetShare(share);
    watchedLine->setVisible(watchedSeconds > 0);
    watchedLine->setToolTip(tr("Watched %1%").arg(int(std::min(share, 1.0) * 100 + 0.5)));
    // Done once the share reaches doneShare; below it a shown mark is hidden again.
    ShowDone(duration > 0 && share >= doneShare);
}

void WContent::ShowDone(bool value) {
    // Kept even when there is no title row to show it in.
    doneShown = value;
    if (!titleRow) return;
    // The mark is made on the first true only; false before then builds nothing.
    if (!doneMark && doneShown) {
        doneMark = new QLabel(QString(QChar(0x2713)), titleRow->parentWidget());
        doneMark->setObjectName("done");
        doneMark->setContentsMargins(4, 0, 4, 0);
        doneMark->setToolTip(kind == Media  ? tr("Watched")
                             : kind == Text ? tr("Read")
                                            : tr("Passed"));
        // Before the type icon, after the time.
        titleRow->insertWidget(titleRow->count() - 1, doneMark);
    }
    if (doneMark) doneMark->setVisible(doneShown);
}

void WContent::SetCurrent(bool current) {
    // The current row gets the highlight surface, a bold name and the current text colour; an
    // empty sheet returns it to the shared style.
    setStyleSheet(current
                      ? QString("WContent {background: ") + Palette::CurrentRowSurface().name() +
                            "} #name {font-weight: bold} #desc, #time, #name {color: " +
                            BuildProfile::currentRowTextColor + "}"
                      : QString());
    // The description shows only on the current row; a row without one has desc null.
    if (desc) desc->setVisible(current);
    // Spoken again with the stored title and type so "Now Open" is added or dropped.
    if (interactive) Describe(spokenTitle, spokenType, current);
    if (!segment) return;
    segment->SetRowOpen(current);
}

bool WContent::Search(const QString &text) {
    const bool match = text.isEmpty() || searchName.contains(text) || searchDesc.contains(text);
    // Hides a row that does not match; an empty text shows every row.
    setVisible(match);
    return match;
}

void WContent::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && interactive) emit OpenAsked(this);
}

void WContent::Activate() {
    // Keyboard activation also checks isEnabled, since a disabled widget gets no mouse release in
    // the first place.
    if (interactive && isEnabled()) emit OpenAsked(this);
}

bool WContent::event(QEvent *event) {
    // When HandleRowKeys takes the event it is consumed; otherwise it goes on to WSearch.
    if (interactive && isEnabled() && HandleRowKeys(this, event, [this] { Activate(); }, {}))
        return true;
    return WSearch::event(event);
}

void WContent::Describe(const QString &title, const QString &type, bool current) {
    spokenTitle = title;
    spokenType = type;
    // Spoken as type, time, then the states, for example "Video, <time>, Locked, Now Open".
    QStringList parts{type};
    if (duration > 0) parts << Contents::TimeText(duration);
    if (!accessible) parts << tr("Locked");
    if (current) parts << tr("Now Open");
    Access::Name(this, title, parts.join(", "));
}
