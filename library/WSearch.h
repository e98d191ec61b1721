#pragma once

#include <QFrame>
#include <QString>

// What the contents search looks at: a segment or a row.
class WSearch : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

    // Shows or hides the widget for the lower-cased text; true on a match.
    virtual bool Search(const QString &text) = 0;

    QString searchName;
    QString searchDesc;
};
