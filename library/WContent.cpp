#include "WContent.h"

#include "BuildProfile.h"
#include "Contents.h"
#include "RichText.h"
#include "RowArt.h"
#include "Settings.h"
#include "WSegHead.h"
#include "WSegment.h"
#include "WebLinks.h"

#include <QGraphicsOpacityEffect>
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
        share = std::clamp(value, 0.0, 1.0);
        update();
    }
    double Share() const { return share; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 255, 40));
        const int filled = int(width() * share + 0.5);
        const int x = layoutDirection() == Qt::RightToLeft ? width() - filled : 0;
        painter.fillRect(QRect(x, 0, filled, height()), QColor(watchedColor));
    }

private:
    double share = 0;
};

// Texts without a letter of either direction follow the program's language.
bool RightToLeft(const QString &text) {
    return Contents::IsRightToLeft(text, !Settings::Instance().ltr);
}
} // namespace

WContent::WContent(int rowKind, QWidget *parent) : WSearch(parent), kind(rowKind) {}

WContent::WContent(int number, const QJsonObject &element, WSegment *rowSegment, WExam *rowGate,
                   bool open, int rowKind, QWidget *parent)
    : WSearch(parent), kind(rowKind), accessible(open), gate(rowGate), segment(rowSegment),
      interactive(true) {
    const QString name = element.value("name").toString();
    const QString description = element.value("desc").toString();
    searchName = name.toLower();
    searchDesc = description.toLower();
    id = Contents::Id(element);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);
    auto *title = new QWidget(this);
    title->setCursor(Qt::PointingHandCursor);
    auto *row = titleRow = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each title and each paragraph of a description stands in its own
    // direction, whatever the program's language: the title row is laid out
    // the way its name reads.
    title->setLayoutDirection(RightToLeft(name) ? Qt::RightToLeft : Qt::LeftToRight);
    auto *nameLabel = new QLabel(RichText::Safe(RowArt::Elide(Contents::NumberedTitle(
                                     number, name, !Settings::Instance().ltr))),
                                 title);
    nameLabel->setObjectName("name");
    nameLabel->setToolTip(RichText::Safe(name));
    row->addWidget(nameLabel);
    row->addStretch();

    if (kind == Media)
        duration = element.value("time").toInt() / 1000;
    else if (kind == Text)
        duration = element.value("time").toInt() * 60;
    else
        duration = element.value("exam").toObject().value("time").toInt() * 60;
    if (duration != 0) {
        time = new QLabel(Contents::TimeText(duration), title);
        time->setObjectName("time");
        time->setContentsMargins(4, 3, 4, 0);
        row->addWidget(time);
    }
    auto *icon = new QLabel(title);
    icon->setObjectName("icon");
    icon->setPixmap(RowArt::Icon(element.value("type").toString()));
    row->addWidget(icon);
    layout->addWidget(title);
    watchedLine = new WatchedLine(this);
    watchedLine->setLayoutDirection(title->layoutDirection());
    watchedLine->hide();
    layout->addWidget(watchedLine);

    static const QRegularExpression space("\\s");
    // Course markup is made safe before anything parses it: the parser itself
    // loads style sheets and background pictures.
    const QString safe = RichText::Safe(description);
    QString plain = QTextDocumentFragment::fromHtml(safe).toPlainText();
    const QChar mark(RightToLeft(plain) ? 0x200F : 0x200E);
    if (!plain.remove(space).isEmpty()) {
        desc = new QLabel(QString("<style>a {color: ") + BuildProfile::linkColor +
                              "}</style><div style='line-height: 1.1;'>" + mark + safe + "</div>",
                          this);
        desc->setObjectName("desc");
        desc->setContentsMargins(0, 5, 0, 0);
        desc->setWordWrap(true);
        OpenWebLinks(desc);
        desc->hide();
        layout->addWidget(desc);
    }
    if (!accessible) {
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.5);
        setGraphicsEffect(dim);
    }
}

void WContent::ShowWatched(int seconds) {
    watchedSeconds = std::max(seconds, 0);
    if (!watchedLine) return;
    const double share = duration > 0 ? double(watchedSeconds) / duration : 0;
    static_cast<WatchedLine *>(watchedLine)->SetShare(share);
    watchedLine->setVisible(watchedSeconds > 0);
    watchedLine->setToolTip(tr("Watched %1%").arg(int(std::min(share, 1.0) * 100 + 0.5)));
    ShowDone(duration > 0 && share >= doneShare);
}

void WContent::ShowDone(bool value) {
    doneShown = value;
    if (!titleRow) return;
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
    setStyleSheet(current ? QString("WContent {background: ") + BuildProfile::currentRowColor +
                                "} #name {font-weight: bold} #desc, #time, #name {color: " +
                                BuildProfile::currentRowTextColor + "}"
                          : QString());
    if (desc) desc->setVisible(current);
    if (!segment) return;
    segment->head->clickable = !current;
    segment->head->opacity->setOpacity(current ? 0.3 : 0.999);
    if (current) segment->SetExpanded(true);
}

bool WContent::Search(const QString &text) {
    const bool match = text.isEmpty() || searchName.contains(text) || searchDesc.contains(text);
    setVisible(match);
    return match;
}

void WContent::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && interactive) emit OpenAsked(this);
}
