#include "Palette.h"

#include "BuildProfile.h"

#include <cmath>

namespace Palette {
namespace {
double Channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

// Moves colour toward target in small steps until it reads against other.
// A little above the bare minimum, so rounding to 8-bit channels never
// drops it below.
QColor Towards(const QColor &colour, const QColor &target, const QColor &other) {
    constexpr double margin = 0.1;
    QColor c = colour;
    for (int step = 1; step <= 100 && Contrast(c, other) < readable + margin; ++step) {
        const double t = step / 100.0;
        c = QColor::fromRgbF(colour.redF() + (target.redF() - colour.redF()) * t,
                             colour.greenF() + (target.greenF() - colour.greenF()) * t,
                             colour.blueF() + (target.blueF() - colour.blueF()) * t);
    }
    return c;
}

bool Light(const QColor &c) {
    return Luminance(c) > 0.18;
}
} // namespace

double Contrast(const QColor &a, const QColor &b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor SurfaceFor(const QColor &surface, const QColor &text) {
    return Towards(surface, Light(text) ? QColor(Qt::black) : QColor(Qt::white), text);
}

QColor TextOn(const QColor &text, const QColor &ground) {
    return Towards(text, Light(ground) ? QColor(Qt::black) : QColor(Qt::white), ground);
}

QColor AccentSurface() {
    return SurfaceFor(QColor(BuildProfile::accentColor), QColor(BuildProfile::textColor));
}

QColor ButtonSurface() {
    return SurfaceFor(QColor(BuildProfile::buttonColor), QColor(BuildProfile::textColor));
}

QColor AlertText() {
    // The side bar is the lightest ground error texts stand on.
    return TextOn(QColor(BuildProfile::alertColor), QColor(BuildProfile::sideColor));
}

QColor CurrentRowSurface() {
    return SurfaceFor(QColor(BuildProfile::currentRowColor),
                      QColor(BuildProfile::currentRowTextColor));
}
} // namespace Palette
