#pragma once

#include <QString>

class QWidget;

// Asks for a folder. The desktop's own dialog is used where Qt's platform
// theme offers one (GTK, KDE, xdg-desktop-portal); otherwise Qt's own
// dialog, which the program's style sheet draws dark. Empty when cancelled.
QString AskFolder(QWidget *parent, const QString &title, const QString &start);
