#pragma once

#include <QWidget>

// The idle view of the player area: the brand picture, name and version.
class WLogo : public QWidget {
    Q_OBJECT
public:
    explicit WLogo(QWidget *parent = nullptr);
};
