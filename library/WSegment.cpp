/*
 * Builds a segment: a header, and a body holding the description (when it has visible text) and
 * the rows. A fill callback may make the rows only on the first unfold. Search asks every made row
 * first, then the callback for the rows not yet made. It shows the segment when any of them
 * matches or when the segment's own texts contain the text.
 */
#include "WSegment.h"

#include "BuildProfile.h"
#include "Contents.h"
#include "RichText.h"
#include "WSegHead.h"
#include "WebLinks.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

WSegment::WSegment(const QJsonObject &element, QWidget *parent) : WSearch(parent) {
    const QString name = element.value("name").toString();
    const QString text = element.value("desc").toString();
    // Compared as they stand: the segment's own texts are not lower-cased.
    searchName = name;
    searchDesc = text;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head = new WSegHead(this, name);
    layout->addWidget(head);
    body = new QWidget(this);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 7, 0, 7);
    bodyLayout->setSpacing(0);
    layout->addWidget(body);

    static const QRegularExpression space("\\s");
    // Made safe before anything parses it: the parser itself loads style
    // sheets and background pictures.
    const QString safe = RichText::Safe(text);
    // The plain text is used only to test direction and emptiness; the label shows the safe
    // markup.
    QString plain = QTextDocumentFragment::fromHtml(safe).toPlainText();
    // A paragraph of plain text reads in its own direction.
    const QChar mark(Contents::IsRightToLeft(plain, QGuiApplication::isRightToLeft()) ? 0x200F
                                                                                      : 0x200E);
    // remove strips the whitespace from plain itself, so a description of only spaces or empty
    // tags makes no label.
    if (!plain.remove(space).isEmpty()) {
        auto *label = desc =
            new QLabel(QString("<style>a {color: ") + BuildProfile::linkColor +
                           "}</style><div style='line-height: 1.1;'>" + mark + safe + "</div>",
                       body);
        label->setObjectName("desc");
        label->setContentsMargins(15, 0, 15, 7);
        label->setWordWrap(true);
        OpenWebLinks(label);
        bodyLayout->addWidget(label);
    }
    // Starts folded, which also sets the down arrow and the Collapsed state without running fill.
    SetExpanded(false);
}

void WSegment::SetExpanded(bool value) {
    if (value) Fill(); // before the body shows, so that the rows show with it
    expanded = value;
    body->setVisible(value);
    head->SetExpanded(value);
}

void WSegment::SetRowOpen(bool open) {
    head->SetRowOpen(open);
    if (open) SetExpanded(true);
}

bool WSegment::Search(const QString &text) {
    bool any = false;
    for (QObject *child : body->children())
        if (auto *row = qobject_cast<WSearch *>(child)) any = row->Search(text) || any;
    // The callback is asked only when no made row matched.
    if (!any && unmadeMatch) any = unmadeMatch(text);
    const bool match =
        text.isEmpty() || any || searchName.contains(text) || searchDesc.contains(text);
    setVisible(match);
    return match;
}

void WSegment::Fill() {
    if (!fill) return;
    // fill is cleared before it runs, so a fill that unfolds the segment again finds nothing to
    // run and is never made twice.
    const auto make = std::move(fill);
    fill = nullptr;
    make();
}
