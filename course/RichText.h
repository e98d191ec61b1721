#pragma once

#include <QString>

// Course texts (titles, descriptions, questions) are HTML that the toolkit's
// labels and documents render themselves, and those load what the markup
// names: pictures, style sheets and backgrounds, from any local file or
// device. Safe rewrites such a text into markup that names nothing to load:
// every tag is rebuilt from a short list of text tags and attributes,
// pictures, style sheets, scripts and background pictures are dropped, and
// every other '<' becomes text. Links keep their address: what a click
// opens is decided where it is handled.
namespace RichText {
QString Safe(const QString &html);
} // namespace RichText
