#pragma once

#include "WPane.h"

class QLabel;
class QLineEdit;
class QTimer;
class WLoad;

// A pane with a search row. Typing hides the list behind the busy indicator
// and filters once, 1500 ms after the last keystroke, so that long lists are
// not rebuilt for every letter.
class WSPane : public WPane {
    Q_OBJECT
public:
    static constexpr int debounceMs = 1500;

    explicit WSPane(QWidget *parent = nullptr);

    // Back to rest without filtering: the list is being rebuilt anyway.
    void ResetSearch();

    // The "nothing matched" line, shown instead of an empty list.
    QLabel *NoMatch() const { return nothing; }

protected:
    // Filters the pane's rows; text is lower-cased, possibly empty.
    virtual void Search(const QString &text) = 0;
    // Whether a row still shows after a search; by default any child of the
    // list that was not hidden.
    virtual bool AnyShown() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *searchRow;
    QLineEdit *field;
    WLoad *busy;
    QTimer *debounce;
    QLabel *nothing;
    QWidget *find; // the header's search button

private:
    void Edited();
    void Filter();
    void Close();
};
