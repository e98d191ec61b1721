#pragma once

#include <QWidgetAction>

// A menu entry drawn as a plain label, so that the style sheet styles the
// side bar's menus like the rest of the side bar.
class WAction : public QWidgetAction {
    Q_OBJECT
public:
    WAction(const QString &text, QObject *parent);

protected:
    QWidget *createWidget(QWidget *parent) override;
};
