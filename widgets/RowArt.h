#pragma once

#include <QFontMetrics>
#include <QPixmap>
#include <QString>

// Drawing helpers shared by every row of the side bar, made once on first
// use (after the application and its fonts exist). Titles are elided to
// 2300 pixels with metrics whose font has an average character of about 78
// pixels, so about 29 characters stay whatever the screen.
namespace RowArt {
const QFontMetrics &Metrics();
QString Elide(const QString &text);
// "vid", "aud", "exm", "txt", "dls": the item kinds; "lock": a row that
// cannot be opened yet; "uw", "dw", "ub", "db":
// the segment arrows, up or down, white or black. Null for other names.
QPixmap Icon(const QString &name);
} // namespace RowArt
