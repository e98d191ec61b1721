/*
 * Builds the keyboard-shortcut sheet: a dark frame over the whole parent window, holding a
 * scrolled panel with a title, a close button and one grid of key caps and descriptions taken from
 * a static table. The same pass fills lines, which become the accessible description. Open covers
 * the window, remembers the focused widget and moves the focus to the close button; Close hides
 * the sheet and gives that focus back. While the sheet is open, an event filter keeps it sized to
 * the window, and Escape or a help key closes it.
 */
#include "WKeys.h"

#include "Access.h"
#include "BButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// One row of the sheet; both strings are source texts, translated only when the sheet is built.
struct Entry {
    const char *keys; // key names joined by " / "; each is translated
    const char *does;
};

// A titled section; its title is also a catalogue key under WKeys.
struct Group {
    const char *title;
    QList<Entry> entries;
};

// Every key the window, the lists and the player answer. The key names are
// catalogue keys too: "Space", "Enter" and the rest read in the learner's
// language.
const QList<Group> &Groups() {
    // Built once, on the first call; QT_TRANSLATE_NOOP only marks the strings for the catalogue,
    // so the table holds the untranslated text.
    static const QList<Group> groups{
        {QT_TRANSLATE_NOOP("WKeys", "Playback"),
         {
             {QT_TRANSLATE_NOOP("WKeys", "Space"), QT_TRANSLATE_NOOP("WKeys", "Play or pause")},
             {QT_TRANSLATE_NOOP("WKeys", "Left"), QT_TRANSLATE_NOOP("WKeys", "10 seconds back")},
             {QT_TRANSLATE_NOOP("WKeys", "Right"),
              QT_TRANSLATE_NOOP("WKeys", "10 seconds forward")},
             {QT_TRANSLATE_NOOP("WKeys", "Up"), QT_TRANSLATE_NOOP("WKeys", "Louder")},
             {QT_TRANSLATE_NOOP("WKeys", "Down"), QT_TRANSLATE_NOOP("WKeys", "Quieter")},
             {"]", QT_TRANSLATE_NOOP("WKeys", "Faster")},
             {"[", QT_TRANSLATE_NOOP("WKeys", "Slower")},
             {QT_TRANSLATE_NOOP("WKeys", "Enter"),
              QT_TRANSLATE_NOOP("WKeys", "Full screen on or off")},
             {QT_TRANSLATE_NOOP("WKeys", "Esc"), QT_TRANSLATE_NOOP("WKeys", "Leave full screen")},
             {QT_TRANSLATE_NOOP("WKeys", "Media Play"),
              QT_TRANSLATE_NOOP("WKeys", "Play or pause, also from other programs")},
         }},
        {QT_TRANSLATE_NOOP("WKeys", "Lists and Buttons"),
         {
             {QT_TRANSLATE_NOOP("WKeys", "Tab"), QT_TRANSLATE_NOOP("WKeys", "Next control")},
             {QT_TRANSLATE_NOOP("WKeys", "Shift+Tab"),
              QT_TRANSLATE_NOOP("WKeys", "Previous control")},
             {QT_TRANSLATE_NOOP("WKeys", "Up / Down"),
              QT_TRANSLATE_NOOP("WKeys", "Row above or below in a list")},
             {QT_TRANSLATE_NOOP("WKeys", "Enter"),
              QT_TRANSLATE_NOOP("WKeys", "Open the course, segment or item; press the button")},
             {QT_TRANSLATE_NOOP("WKeys", "Menu / Shift+F10"),
              QT_TRANSLATE_NOOP("WKeys", "The row's menu")},
             {QT_TRANSLATE_NOOP("WKeys", "Esc"),
              QT_TRANSLATE_NOOP("WKeys", "Back: close the course or the pane; close the search")},
         }},
        {QT_TRANSLATE_NOOP("WKeys", "Help"),
         {
             {QT_TRANSLATE_NOOP("WKeys", "F1 / ?"),
              QT_TRANSLATE_NOOP("WKeys", "This list of keys")},
             {QT_TRANSLATE_NOOP("WKeys", "Esc"), QT_TRANSLATE_NOOP("WKeys", "Close this list")},
         }},
    };
    return groups;
}

// Translates each key of a combination on its own: "Menu / Shift+F10" becomes the translations of
// "Menu", "Shift" and "F10", joined back with "+" and " / ". A part with no translation, such as
// "]", comes back as it is.
QString KeyNames(const char *keys) {
    QStringList names;
    for (const QString &name : QString::fromLatin1(keys).split(" / ")) {
        QStringList parts;
        for (const QString &part : name.split('+'))
            parts << QCoreApplication::translate("WKeys", part.toLatin1().constData());
        names << parts.join('+');
    }
    return names.join(" / ");
}
} // namespace

// Parented to the window it covers; it starts hidden and is shown only by Open.
WKeys::WKeys(QWidget *window) : QFrame(window) {
    setObjectName("keys");
    // Read in the program's language, whichever way the window is laid out.
    setLayoutDirection(QGuiApplication::layoutDirection());
    setStyleSheet("#keys {background: rgba(0, 0, 0, 85%)} #keys #panel {background: #1c1c1e; "
                  "border-radius: 6px} #keys #group {font-size: 15px; font-weight: bold; "
                  "padding-top: 8px} #keys #cap {background: #DDD; color: #111; "
                  "border-radius: 3px; padding: 1px 6px; font-weight: bold; font-size: 12px} "
                  "#keys #does {font-size: 13px} #keys #title {font-size: 17px; font-weight: "
                  "bold}");
    Access::SetRole(this, QAccessible::Dialog);
    setAccessibleName(tr("Keyboard Shortcuts"));
    setFocusPolicy(Qt::StrongFocus);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet("QScrollArea {background: transparent}");
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setMaximumWidth(560);
    outer->addWidget(scroll, 0, Qt::AlignHCenter);

    // Made without a parent; setWidget below hands it to the scroll area.
    auto *panel = new QWidget;
    panel->setObjectName("panel");
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 14, 20, 18);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tr("Keyboard Shortcuts"), panel);
    title->setObjectName("title");
    close = new BButton("close", tr("Close"), 16, 28, 0, 0, panel);
    close->setObjectName("closeKeys");
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);
    column->addLayout(top);

    // One grid for all groups, so that the keys of every group line up.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(5);
    // Column 1, the descriptions, takes all the spare width; the key caps keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    for (const Group &group : Groups()) {
        auto *heading = new QLabel(tr(group.title), panel);
        heading->setObjectName("group");
        // rowCount is the row below all those placed so far; the heading spans both columns.
        grid->addWidget(heading, grid->rowCount(), 0, 1, 2);
        lines << tr(group.title);
        for (const Entry &entry : group.entries) {
            const QString keys = KeyNames(entry.keys);
            const QString does = tr(entry.does);
            // Written left to right: in a right-to-left line "]" would be
            // drawn mirrored, as the other bracket.
            auto *cap = new QLabel(QChar(0x200E) + keys, panel);
            cap->setObjectName("cap");
            auto *text = new QLabel(does, panel);
            text->setObjectName("does");
            text->setWordWrap(true);
            const int at = grid->rowCount();
            // Top-aligned, so the cap stays level with the first line when the description wraps.
            grid->addWidget(cap, at, 0, Qt::AlignTop | Qt::AlignLeading);
            grid->addWidget(text, at, 1);
            lines << keys + ": " + does;
        }
    }
    scroll->setWidget(panel);
    setAccessibleDescription(lines.join("\n"));

    connect(close, &QPushButton::clicked, this, &WKeys::Close);
    // Watches the window for resizes; see eventFilter.
    window->installEventFilter(this);
    hide();
}

bool WKeys::IsHelpKey(int key, const QString &text) {
    // The Persian and Arabic layouts put their own question mark there.
    return key == Qt::Key_F1 || key == Qt::Key_Question || text == "?" ||
           text == QString(QChar(0x061F));
}

void WKeys::Open() {
    // A second Open would record the close button as the focus to give back.
    if (isVisible()) return;
    before = QApplication::focusWidget();
    // Covers the whole parent and stands above its siblings.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    close->setFocus(Qt::OtherFocusReason);
    Access::Announce(this);
}

void WKeys::Close() {
    if (!isVisible()) return;
    hide();
    // The remembered widget may be gone (the QPointer is then null), hidden or disabled; in those
    // cases the window takes the focus instead.
    if (before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
    else
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

bool WKeys::eventFilter(QObject *watched, QEvent *event) {
    // Only while open; Open sets the size again anyway, so resizes that happen while the sheet is
    // hidden need no handling.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

void WKeys::keyPressEvent(QKeyEvent *event) {
    // A help key closes the sheet as well, so F1 or ? pressed on it closes it too.
    if (event->key() == Qt::Key_Escape || IsHelpKey(event->key(), event->text())) {
        Close();
        return;
    }
    QFrame::keyPressEvent(event);
}
