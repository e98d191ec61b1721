/*
 * Shows the search hits as a list of clickable rows under a head that counts them. Each row has
 * its item's title, time and language, above the line with the searched words in bold. Show
 * rebuilds the whole list on each call: the previous rows widget is deleted and a new one is made.
 * Choosing a row emits its index in the given hits. At most mostShown rows are made, but the head
 * and Count report every hit.
 */
#include "WHits.h"

#include "Contents.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <functional>

namespace {
// One hit: a click chooses it.
class WHit : public QWidget {
public:
    WHit(QWidget *parent, std::function<void()> chosen)
        : QWidget(parent), onChosen(std::move(chosen)) {
        setObjectName("hit");
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Only the left button chooses; releases of other buttons are ignored.
        if (event->button() == Qt::LeftButton) onChosen();
    }

private:
    std::function<void()> onChosen;
};

// The line as safe text with each searched word (and the longer words it
// starts) in bold.
QString Marked(const QString &line, const QString &words) {
    static const QRegularExpression space("\\s+");
    QStringList parts;
    for (const QString &word : words.split(space, Qt::SkipEmptyParts)) {
        // Everything but letters and digits is stripped from each word, so "don't" is searched as
        // "dont". A word made only of symbols is dropped.
        const QString bare = QString(word).remove(QRegularExpression("[^\\p{L}\\p{N}]"));
        if (!bare.isEmpty()) parts << QRegularExpression::escape(bare);
    }
    // With no usable word nothing is bolded, and the whole line is only escaped.
    if (parts.isEmpty()) return line.toHtmlEscaped();
    // Each word matches case-insensitively and runs on to the end of its letters and digits.
    // Matches are not tied to the start of a word: "arn" turns "Learning" into "Le<b>arning</b>".
    const QRegularExpression found("(" + parts.join('|') + ")[\\p{L}\\p{N}]*",
                                   QRegularExpression::CaseInsensitiveOption |
                                       QRegularExpression::UseUnicodePropertiesOption);
    QString html;
    int at = 0;
    auto it = found.globalMatch(line);
    while (it.hasNext()) {
        const auto match = it.next();
        // The text between matches and the matched text are each escaped, so markup in the line
        // never becomes tags.
        html += line.mid(at, match.capturedStart() - at).toHtmlEscaped();
        html += "<b>" + match.captured().toHtmlEscaped() + "</b>";
        at = match.capturedEnd();
    }
    return html + line.mid(at).toHtmlEscaped();
}
} // namespace

WHits::WHits(QWidget *parent) : QFrame(parent) {
    setObjectName("hits");
    list = new QVBoxLayout(this);
    list->setContentsMargins(0, 0, 0, 6);
    list->setSpacing(0);
    hide();
}

void WHits::Show(const QVector<Shown> &hits, const QString &words) {
    // The old rows are deleted first, even when the new hits are empty, so a search that finds
    // nothing leaves no stale rows.
    delete rows;
    rows = nullptr;
    // Counts all hits, including those past mostShown that get no row.
    count = hits.size();
    if (hits.isEmpty()) {
        hide();
        return;
    }
    rows = new QWidget(this);
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *head = new QLabel(tr("Found In Pages %1").arg(hits.size()), rows);
    head->setObjectName("hitsHead");
    head->setContentsMargins(15, 10, 15, 4);
    layout->addWidget(head);
    // The application's direction is only the fallback for text that has no strong direction of
    // its own.
    const bool rtlWithout = QGuiApplication::isRightToLeft();
    for (int i = 0; i < hits.size() && i < mostShown; ++i) {
        const Shown &hit = hits[i];
        // The emitted index is the hit's place in the vector passed to Show.
        auto *row = new WHit(rows, [this, i] { emit Chosen(i); });
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(15, 5, 15, 5);
        column->setSpacing(2);
        QString where = hit.title;
        if (!hit.time.isEmpty())
            where += QString(" \u00B7 ") + QChar(0x2066) + hit.time + QChar(0x2069);
        if (!hit.lang.isEmpty()) where += " \u00B7 " + hit.lang.toUpper();
        auto *title = new QLabel(where.toHtmlEscaped(), row);
        title->setObjectName("time");
        auto *line = new QLabel(Marked(hit.line, words), row);
        line->setObjectName("desc");
        line->setWordWrap(true);
        line->setTextFormat(Qt::RichText);
        // Each line in its own direction, whatever the program's language.
        const bool rtl = Contents::IsRightToLeft(hit.line, rtlWithout);
        // AlignAbsolute keeps left as left in a right-to-left layout, so the alignment follows the
        // line's script alone.
        line->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        line->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        title->setAlignment(
            (Contents::IsRightToLeft(hit.title, rtlWithout) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignAbsolute);
        column->addWidget(title);
        column->addWidget(line);
        layout->addWidget(row);
    }
    list->addWidget(rows);
    show();
}
