/*
 * Draws each indicator style as a pure function of elapsed seconds. paint fits a centred square
 * into the area and dispatches on the style. Each style finds every element's place in its loop
 * with phase, shapes it with swing or smooth, and draws balls, rounded bars or arcs. Nothing is
 * kept between frames, so any time value can be drawn directly, and the painter's state is saved
 * and restored around the whole frame.
 */
#include "platform/widgets/ActivityIndicatorPainter.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ActivityIndicatorPainter {

namespace {

using Style = ActivityIndicatorView::Style;

// Where a looping element is in its cycle, 0 to 1, given its period and start delay.
qreal phase(qreal seconds, qreal period, qreal delay = 0)
{
    // Example: seconds 2.3, period 1, delay 0.125 give 2.175 cycles and phase 0.175; before the
    // delay, seconds 0.05 give -0.075 cycles, and floor still lands it at 0.925.
    const qreal cycles = (seconds - delay) / period;
    return cycles - std::floor(cycles);
}

qreal smooth(qreal x)
{
    // Clamped first, so inputs outside 0..1 hold at the ends; the cubic has zero slope at both
    // ends, and 0.25 maps to 0.15625, 0.5 to 0.5.
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// Goes from `from` to `to` at `turn` of the cycle and back to `from` at its end, easing both ways.
qreal swing(qreal p, qreal from, qreal to, qreal turn = 0.5)
{
    // turn must lie strictly between 0 and 1, or a branch divides by zero. Example with from 1, to
    // 0.3, turn 0.3: p 0.15 gives 1 − 0.7 × 0.5 = 0.65, p 0.3 gives 0.3, and p near 1 returns to
    // 1.
    if (p < turn)
        return from + (to - from) * smooth(p / turn);
    return to + (from - to) * smooth((p - turn) / (1 - turn));
}

QColor faded(QColor color, qreal opacity)
{
    // Multiplies rather than replaces alpha, so a half-transparent colour at opacity 0.5 ends at a
    // quarter.
    color.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0, 1.0));
    return color;
}

void ball(QPainter &painter, QPointF centre, qreal diameter, const QColor &color)
{
    // Skips empty or fully transparent balls, which ballScale and ballScaleMultiple produce at the
    // start of each cycle.
    if (diameter <= 0 || color.alpha() == 0)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

// A bar standing on its centre, scaled vertically.
void bar(QPainter &painter, QPointF centre, qreal width, qreal height, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A corner radius of half the shorter side makes the ends fully round.
    const qreal radius = std::min(width, height) / 2;
    painter.drawRoundedRect(QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height), radius, radius);
}

QPointF onCircle(QPointF centre, qreal radius, qreal degrees)
{
    // Subtracting 90 puts 0 degrees at the top, and with screen y growing downward angles run
    // clockwise: 90 degrees lands right of centre.
    const qreal radians = qDegreesToRadians(degrees - 90);
    return centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

void threeBalls(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds, bool beat)
{
    // Three balls and two gaps of a twentieth fill the width: a 40-wide box gives spacing 2 and
    // diameter 12.
    const qreal spacing = box.width() / 20;
    const qreal diameter = (box.width() - 2 * spacing) / 3;
    for (int i = 0; i < 3; ++i) {
        const QPointF centre(box.left() + diameter / 2 + i * (diameter + spacing), box.center().y());
        if (beat) {
            // The middle ball beats half a period after the outer two, so they alternate,
            // shrinking to 0.75 and fading to 0.2 of the alpha.
            const qreal p = phase(seconds, 0.7, i == 1 ? 0 : 0.35);
            ball(painter, centre, diameter * swing(p, 1, 0.75), faded(color, swing(p, 1, 0.2)));
        } else {
            // Each ball starts 0.12 s after the one to its left and shrinks to 0.3 at 30% of its
            // cycle.
            const qreal p = phase(seconds, 0.75, 0.12 * (i + 1));
            ball(painter, centre, diameter * swing(p, 1, 0.3, 0.3), color);
        }
    }
}

void ballSpinFadeLoader(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    const qreal diameter = box.width() * 0.22;
    // Centres sit half a diameter in from the edge, so full-size balls stay inside the box.
    const qreal radius = (box.width() - diameter) / 2;
    for (int i = 0; i < 8; ++i) {
        // Eight delays of 0.125 s span one full period, so the largest, most opaque ball moves
        // clockwise one position each eighth of a second.
        const qreal p = phase(seconds, 1.0, i * 0.125);
        ball(painter, onCircle(box.center(), radius, i * 45), diameter * swing(p, 0.4, 1),
             faded(color, swing(p, 0.3, 1)));
    }
}

void lines(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds, const std::array<qreal, 5> &delays)
{
    // Five bars and four gaps, each a bar wide, take nine widths; bar i is centred 2i + 0.5 widths
    // from the left.
    const qreal width = box.width() / 9;
    for (int i = 0; i < 5; ++i) {
        const qreal p = phase(seconds, 1.0, delays[size_t(i)]);
        const QPointF centre(box.left() + width / 2 + i * 2 * width, box.center().y());
        // Heights shrink to 0.35 at mid-cycle; rising delays ripple the wave left to right, while
        // paint's symmetric set pulses out from the centre bar, which has no delay.
        bar(painter, centre, width, box.height() * swing(p, 1, 0.35), color);
    }
}

void ballClipRotate(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    // One 0.75 s period drives both the clockwise lap of the 270-degree arc and its shrink to 0.6,
    // so the two stay in step.
    const qreal p = phase(seconds, 0.75);
    const qreal scale = swing(p, 1, 0.6);
    // The pen is a fourteenth of the width but never thinner than 2.
    const qreal penWidth = std::max(2.0, box.width() / 14);
    // The ring's side leaves room for the pen so the stroke stays inside the box at full size.
    const qreal side = (box.width() - penWidth) * scale;
    QRectF ring(0, 0, side, side);
    ring.moveCenter(box.center());
    painter.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles counter-clockwise in sixteenths of a degree.
    painter.drawArc(ring, int(-360 * p * 16), 270 * 16);
}

void ballScaleMultiple(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    for (int i = 0; i < 3; ++i) {
        // Three circles start 0.2 s apart, each growing from nothing to the full box over one
        // second.
        const qreal p = phase(seconds, 1.0, 0.2 * i);
        // Fades in over the first 5% of the cycle, then out linearly: p 0.525 gives 1 − 0.475 /
        // 0.95 = 0.5.
        const qreal opacity = p < 0.05 ? p / 0.05 : 1 - (p - 0.05) / 0.95;
        ball(painter, box.center(), box.width() * p, faded(color, opacity));
    }
}

void lineSpinFadeLoader(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    const qreal length = box.width() * 0.3;
    const qreal width = box.width() * 0.1;
    // Bars are centred half a bar length in from the edge and turned to point outward, so their
    // outer tips reach it.
    const qreal radius = (box.width() - length) / 2;
    for (int i = 0; i < 8; ++i) {
        // Eight delays of 0.15 s span exactly one 1.2 s period, spreading the fade evenly round
        // the ring.
        const qreal p = phase(seconds, 1.2, i * 0.15);
        // Save and restore keep each bar's translate and rotate from stacking onto the next.
        painter.save();
        painter.translate(onCircle(box.center(), radius, i * 45));
        painter.rotate(i * 45);
        bar(painter, QPointF(0, 0), width, length, faded(color, swing(p, 0.3, 1)));
        painter.restore();
    }
}

void circleStrokeSpin(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    const qreal p = phase(seconds, 1.5);
    // The head runs round during the first two thirds of the 1.5 s cycle and the tail during the
    // last two: p 0.5 gives head smooth(0.75) × 360 ≈ 304 and tail smooth(0.25) × 360 ≈ 56
    // degrees.
    const qreal end = smooth(p / 0.667) * 360;
    const qreal start = smooth((p - 0.333) / 0.667) * 360;
    const qreal rotation = 360 * phase(seconds, 2.0);
    // At least 6 degrees are drawn, so the stroke never vanishes when head and tail meet at the
    // cycle's ends.
    const qreal span = std::max(end - start, 6.0);
    const qreal penWidth = std::max(2.0, box.width() / 14);
    // Inset by half the pen so the stroke stays inside the box.
    const QRectF ring = box.adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    painter.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Starting from 90, Qt's top, subtracting moves clockwise; the negative span draws clockwise
    // from the tail to the head, while the whole arc also turns once every 2 s.
    painter.drawArc(ring, int((90 - rotation - start) * 16), int(-span * 16));
}

void ballGridPulse(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    // Uneven periods and delays keep the grid from pulsing in rows.
    static constexpr std::array<qreal, 9> periods{0.72, 1.02, 1.28, 1.42, 1.45, 1.18, 0.87, 1.45, 1.06};
    static constexpr std::array<qreal, 9> delays{-0.06, 0.25, -0.17, 0.48, 0.31, 0.03, 0.46, 0.78, 0.45};
    const qreal spacing = box.width() / 20;
    const qreal diameter = (box.width() - 2 * spacing) / 3;
    for (size_t i = 0; i < 9; ++i) {
        const qreal p = phase(seconds, periods[i], delays[i]);
        // Index i maps to column i % 3 and row i / 3, with the same spacing as threeBalls.
        const QPointF centre(box.left() + diameter / 2 + int(i % 3) * (diameter + spacing),
                             box.top() + diameter / 2 + int(i / 3) * (diameter + spacing));
        // Each ball shrinks to half size and 0.7 of its alpha at mid-cycle.
        ball(painter, centre, diameter * swing(p, 1, 0.5), faded(color, swing(p, 1, 0.7)));
    }
}

void pacman(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    const qreal size = box.width() / 2;
    // The body fills the left half of the box, vertically centred.
    const QRectF body(box.left(), box.center().y() - size / 2, size, size);
    // The mouth's half-angle is 45 degrees when open and nearly closes at mid-cycle, twice a
    // second.
    const qreal mouth = 45 * swing(phase(seconds, 0.5), 1, 0.05);
    QPainterPath path(body.center());
    // Sweeping 360 − 2·mouth counter-clockwise from +mouth leaves a wedge of 2·mouth facing right.
    path.arcTo(body, mouth, 360 - 2 * mouth);
    path.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);

    const qreal dot = box.width() / 8;
    const qreal from = box.right() - dot / 2;
    const qreal to = body.center().x();
    for (int i = 0; i < 2; ++i) {
        // Two dots half a second apart slide from the right edge toward the body's centre each
        // second, fading to 0.7 of the alpha.
        const qreal p = phase(seconds, 1.0, 0.5 * i);
        const qreal x = from + (to - from) * p;
        // A dot disappears once it is inside the mouth.
        if (x - dot / 2 < body.right() - size * 0.1)
            continue;
        ball(painter, QPointF(x, box.center().y()), dot, faded(color, 1 - 0.3 * p));
    }
}

void ballRotateChase(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    const qreal diameter = box.width() / 5;
    const qreal radius = (box.width() - diameter) / 2;
    const qreal p = phase(seconds, 1.5);
    for (int i = 0; i < 5; ++i) {
        // Each ball runs the same lap on a slightly lazier curve, so they bunch and spread.
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.5, 0.15 + i / 5.0), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
        // Later balls are smaller and fainter: ball 4 is a third of full size at half the alpha.
        const qreal scale = 1 - i / 6.0;
        ball(painter, onCircle(box.center(), radius, 360 * curve.valueForProgress(p)), diameter * scale,
             faded(color, 1 - i / 8.0));
    }
}

void ballScale(QPainter &painter, const QRectF &box, const QColor &color, qreal seconds)
{
    // Grows from nothing to the full box while fading out, once a second.
    const qreal p = phase(seconds, 1.0);
    ball(painter, box.center(), box.width() * p, faded(color, 1 - p));
}

} // namespace

void paint(QPainter &painter, Style style, const QRectF &area, const QColor &color, qreal seconds)
{
    // An empty or inverted area draws nothing, so every style gets a box with a positive side.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The shorter side sets the square, so styles size everything from box.width(): a 100×40 area
    // gives a 40×40 box centred in it.
    const qreal side = std::min(area.width(), area.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(area.center());

    // Lets styles change pen, brush and transform freely without leaking them to the caller.
    painter.save();
    switch (style) {
    // Paints nothing; the view never calls paint for blank anyway.
    case Style::blank:
        break;
    case Style::ballPulse:
        threeBalls(painter, box, color, seconds, false);
        break;
    case Style::ballSpinFadeLoader:
        ballSpinFadeLoader(painter, box, color, seconds);
        break;
    case Style::lineScale:
        lines(painter, box, color, seconds, {0.1, 0.2, 0.3, 0.4, 0.5});
        break;
    case Style::ballClipRotate:
        ballClipRotate(painter, box, color, seconds);
        break;
    case Style::ballScaleMultiple:
        ballScaleMultiple(painter, box, color, seconds);
        break;
    case Style::ballBeat:
        threeBalls(painter, box, color, seconds, true);
        break;
    case Style::lineSpinFadeLoader:
        lineSpinFadeLoader(painter, box, color, seconds);
        break;
    case Style::circleStrokeSpin:
        circleStrokeSpin(painter, box, color, seconds);
        break;
    case Style::ballGridPulse:
        ballGridPulse(painter, box, color, seconds);
        break;
    case Style::pacman:
        pacman(painter, box, color, seconds);
        break;
    case Style::ballRotateChase:
        ballRotateChase(painter, box, color, seconds);
        break;
    case Style::ballScale:
        ballScale(painter, box, color, seconds);
        break;
    case Style::lineScalePulseOut:
        lines(painter, box, color, seconds, {0.4, 0.2, 0.0, 0.2, 0.4});
        break;
    }
    painter.restore();
}

} // namespace ActivityIndicatorPainter
