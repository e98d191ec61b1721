#include "MCaption.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

namespace {
// Text height as a share of the picture's height, by size.
constexpr double heights[] = {0.040, 0.055, 0.072};
constexpr int minPixels = 11;
// Room kept on each side and below the text, as a share of the width.
constexpr double sideMargin = 0.05;

struct Line {
    QString text;
    QPointF origin; // of the line's layout
};
} // namespace

MCaption::MCaption(QWidget *parent) : QWidget(parent) {
    setObjectName("caption");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void MCaption::SetCues(const QList<Captions::Cue> &list) {
    cues = list;
    index = -1;
    update();
}

void MCaption::SetEnabled(bool value) {
    if (on == value) return;
    on = value;
    update();
}

void MCaption::SetSize(int value) {
    value = qBound(0, value, 2);
    if (size == value) return;
    size = value;
    update();
}

void MCaption::SetTime(qint64 ms) {
    const int at = Captions::At(cues, ms);
    if (at == index) return;
    index = at;
    // Painted with the picture it belongs to: the surface paints at once
    // on the software route, so the text must not wait for a later pass.
    if (isVisible()) repaint();
}

void MCaption::SetBottomClear(int pixels) {
    if (bottomClear == pixels) return;
    bottomClear = pixels;
    update();
}

QString MCaption::Text() const {
    return index >= 0 ? cues.at(index).text : QString();
}

int MCaption::PixelSize() const {
    return qMax(minPixels, qRound(height() * heights[size]));
}

Qt::LayoutDirection MCaption::TextDirection() const {
    return Text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

namespace {
// Lays out each line of text wrapped to width; the result's lines stand
// bottom-aligned above bottom, centred in the width.
QList<Line> Layout(const QString &text, const QFont &font, Qt::LayoutDirection direction,
                   qreal width, qreal left, qreal bottom, QRectF *bounds) {
    QList<Line> lines;
    QList<QPair<QString, qreal>> wrapped; // text and natural width
    const QFontMetricsF metrics(font);
    for (const QString &paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            wrapped << qMakePair(paragraph.mid(line.textStart(), line.textLength()).trimmed(),
                                 line.naturalTextWidth());
        }
        layout.endLayout();
    }
    const qreal lineHeight = metrics.lineSpacing();
    qreal y = bottom - lineHeight * wrapped.size();
    *bounds = QRectF();
    for (const auto &w : wrapped) {
        const qreal x = left + (width - w.second) / 2;
        lines << Line{w.first, QPointF(x, y)};
        *bounds |= QRectF(x, y, w.second, lineHeight);
        y += lineHeight;
    }
    return lines;
}
} // namespace

QFont MCaption::TextFont() const {
    QFont font = this->font();
    font.setPixelSize(PixelSize());
    font.setWeight(QFont::DemiBold);
    return font;
}

QRect MCaption::TextRect() const {
    if (!Showing()) return {};
    const QFont font = TextFont();
    const qreal margin = width() * sideMargin;
    QRectF bounds;
    Layout(Text(), font, TextDirection(), width() - 2 * margin, margin,
           height() - qMax<qreal>(bottomClear, PixelSize() * 0.6), &bounds);
    return bounds.toAlignedRect();
}

void MCaption::paintEvent(QPaintEvent *) {
    if (!Showing()) return;
    const QFont font = TextFont();
    const Qt::LayoutDirection direction = TextDirection();
    const qreal margin = width() * sideMargin;
    QRectF bounds;
    const QList<Line> lines =
        Layout(Text(), font, direction, width() - 2 * margin, margin,
               height() - qMax<qreal>(bottomClear, PixelSize() * 0.6), &bounds);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Outlined: a dark stroke under white fill reads on any picture.
    QPainterPath path;
    for (const Line &line : lines) {
        QTextLayout layout(line.text, font);
        // Placed from its left edge whatever its direction: the line's
        // origin is where its left end goes.
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine l = layout.createLine();
        l.setLineWidth(1e6);
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QVector<quint32> glyphs = run.glyphIndexes();
            const QVector<QPointF> places = run.positions();
            for (int i = 0; i < glyphs.size(); ++i) {
                QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
                glyph.translate(line.origin + places[i]);
                path.addPath(glyph);
            }
        }
    }
    const qreal stroke = qMax(2.0, font.pixelSize() / 8.0);
    painter.strokePath(
        path, QPen(QColor(0, 0, 0, 220), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, Qt::white);
}
