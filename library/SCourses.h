#pragma once

#include "WSPane.h"

class BButton;
class MainWindow;

// The side bar's home pane: the courses of the store, most recently opened
// first, rebuilt on every visit.
class SCourses : public WSPane {
    Q_OBJECT
public:
    explicit SCourses(MainWindow *main, QWidget *parent = nullptr);

    // False when the store holds no course (the pane then offers to add
    // one) or the query failed (the pane stays hidden).
    bool Reload();
    void Leave();

    BButton *downloads;
    BButton *settings;
    BButton *add;

protected:
    void Search(const QString &text) override;

private:
    MainWindow *main;
};
