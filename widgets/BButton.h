#pragma once

#include <QPushButton>

// The flat icon button of pane headers, player bars and download rows.
class BButton : public QPushButton {
    Q_OBJECT
public:
    // height 0: square; padding 0: none. The icon is ":/img/<icon>.svg".
    BButton(const QString &icon, const QString &tip, int iconSize, int width, int height = 0,
            int padding = 0, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
