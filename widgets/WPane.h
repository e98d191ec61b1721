#pragma once

#include <QWidget>

class BButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A side-bar pane: a header with the back button and the title over a
// kinetically scrolled content widget, which the panes replace as they
// rebuild.
class WPane : public QWidget {
    Q_OBJECT
public:
    explicit WPane(QWidget *parent = nullptr);

    // The pane's parts, for tests; its owner hears BackAsked.
    QHBoxLayout *HeadRow() const { return row; }
    QLabel *Title() const { return title; }
    BButton *Back() const { return back; }
    QScrollArea *Scroll() const { return scroll; }
    // Puts the keyboard focus on the first row of the list, or on the
    // first header button when the list has none.
    void FocusFirst();

signals:
    // The back button, or Escape, which clicks it.
    void BackAsked();

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

    QWidget *head;    // the header row
    QWidget *content; // inside the scroll area
    QVBoxLayout *layout;
    QVBoxLayout *headLayout; // of the header frame
    QHBoxLayout *row;        // of the header row
    QLabel *title;
    BButton *back;
    QScrollArea *scroll;

private:
    QString BackArrow() const;
};
