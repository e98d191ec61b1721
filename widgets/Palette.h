#pragma once

#include <QColor>

// The build's brand colours as the interface draws them: where a brand
// colour carries text, the shade used is worked out so that the text stays
// readable (a contrast of at least 4.5 to 1), whatever colours a build gets.
namespace Palette {
// The least contrast between text and what it stands on.
constexpr double readable = 4.5;

// The contrast of two colours, 1 (same light) to 21 (black on white).
double Contrast(const QColor &a, const QColor &b);
// surface, darkened (or lightened, for dark text) just enough to carry
// text; unchanged when it already does.
QColor SurfaceFor(const QColor &surface, const QColor &text);
// text, lightened (or darkened, on a light ground) just enough to be read
// on ground; unchanged when it already is.
QColor TextOn(const QColor &text, const QColor &ground);

// The accent as the ground of white text: the pane headers, selections.
QColor AccentSurface();
// The ground of the submit buttons' white text.
QColor ButtonSurface();
// The alert colour as text on the side bar and the dialogs.
QColor AlertText();
// The ground of the current row of the contents.
QColor CurrentRowSurface();
} // namespace Palette
