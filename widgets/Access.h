#pragma once

#include <QAccessible>
#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

// What assistive technology is told about the program's own widgets.
namespace Access {
// Gives a custom widget the role a screen reader should announce (a row, a
// header, an alert). A widget with a slot "Activate()" also answers the
// "press" action by running it.
void SetRole(QWidget *widget, QAccessible::Role role);
// Name and description together; the description may be empty.
void Name(QWidget *widget, const QString &name, const QString &description = QString());
// Tells assistive technology that the widget's text is to be read out now
// (an error over the player, a dialog's message).
void Announce(QWidget *widget);
} // namespace Access

// A frame in the accent colour around whatever widget holds the keyboard
// focus, drawn over it by a small see-through widget that follows it, so
// that every control, row and button shows focus the same way.
class FocusRing : public QObject {
    Q_OBJECT
public:
    // One ring for the application; further calls change the colour.
    static FocusRing *Install(const QColor &colour);
    static FocusRing *Instance();
    // The widget the ring is around, or none.
    QWidget *Target() const { return target; }
    QWidget *Ring() const;
    // Whether the focus widget got the focus from the keyboard (Tab, a
    // shortcut, the program's own moves), not from a click or from the
    // window coming to the front.
    static bool ByKeyboard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(const QColor &colour);
    void Follow(QWidget *widget);
    void Place();

    QColor colour;
    Qt::FocusReason reason = Qt::OtherFocusReason; // of the last focus-in
    QPointer<QWidget> target;
    QPointer<QWidget> ring;
};

// Rows of a list (course cards, segment headers, content rows) are marked so
// that the arrow keys can move between them in the order they are shown.
namespace RowFocus {
void Mark(QWidget *row);
bool IsRow(const QWidget *widget);
// Moves the focus to the next (step 1) or previous (step -1) visible row of
// the same list, scrolling it into sight; false at either end.
bool Move(QWidget *from, int step);
// The first visible row inside scope, or none.
QWidget *First(QWidget *scope);
} // namespace RowFocus
