/*
 * Draws a label's text in a plain colour or through a moving horizontal gradient, looping between
 * two steps. startShimmer calls sweep, which reads the start time from the Timing clock, starts
 * m_frames to drive repaints and schedules stop. stop halts the repaints, sets the resting colour
 * and schedules the next sweep. m_shimmerTimer holds whichever step is pending. paintEvent asks
 * gradientLayer, which places three colour stops from the eased elapsed time.
 */
#include "platform/widgets/ShimmerLabel.h"

#include "platform/widgets/Palette.h"
#include "platform/widgets/TimingCurve.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr qreal kDimOpacity = 0.7;
// The frame spans −W to 2W, so the band's centre starts at −W + 0.1 × 3W = −0.7W, left of the
// text, and ends at 1.7W, right of it.
constexpr std::array<qreal, 3> kFromLocations{0.0, 0.1, 0.2};
constexpr std::array<qreal, 3> kToLocations{0.8, 0.9, 1.0};

class SteadyTiming final : public ShimmerLabel::Timing
{
public:
    SteadyTiming() { m_clock.start(); }
    qint64 nowMs() const override { return m_clock.elapsed(); }
    void singleShot(int delayMs, QObject *context, std::function<void()> step) override
    {
        // With a context object, Qt drops the call if the label is destroyed first. The precise
        // timer keeps the delays close to the millisecond.
        QTimer::singleShot(delayMs, Qt::PreciseTimer, context, std::move(step));
    }

private:
    QElapsedTimer m_clock;
};

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

int milliseconds(double seconds)
{
    // Truncates: 1.25 s gives 1250 ms and 2.5 s gives 2500 ms.
    return int(seconds * 1000);
}

} // namespace

ShimmerLabel::ShimmerLabel(QWidget *parent)
    : ShimmerLabel(QString(), parent)
{
}

ShimmerLabel::ShimmerLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
    , m_timing(std::make_shared<SteadyTiming>())
    , m_frames(new QVariantAnimation(this))
{
    // paintEvent draws text() directly, so rich text would show its tags.
    setTextFormat(Qt::PlainText);
    // Paces repaints during a sweep only; where the band is comes from the clock.
    m_frames->setStartValue(0.0);
    m_frames->setEndValue(1.0);
    m_frames->setDuration(milliseconds(shimmerDuration));
    connect(m_frames, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ShimmerLabel::setTiming(std::shared_ptr<Timing> timing)
{
    // A null timing is ignored, so m_timing is never empty.
    if (timing)
        m_timing = std::move(timing);
}

QColor ShimmerLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void ShimmerLabel::setTextColor(const QColor &color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

QColor ShimmerLabel::standardLabelColor()
{
    return Palette::current().label;
}

void ShimmerLabel::startShimmer()
{
    // m_shimmerTimer is set at the first schedule and never cleared, so any later start returns
    // here.
    if (m_shimmerTimer)
        return;
    sweep();
}

QColor ShimmerLabel::shimmerColor() const
{
    return m_originalTextColor.value_or(standardLabelColor());
}

void ShimmerLabel::sweep()
{
    const QColor color = shimmerColor();
    setTextColor(withOpacity(color, 1.0));
    m_sweeping = true;
    m_sweepStartMs = m_timing->nowMs();
    m_frames->start();
    update();
    schedule(Step::stop, shimmerDuration);
}

void ShimmerLabel::stop()
{
    m_frames->stop();
    m_sweeping = false;
    // At rest the text shows originalTextColor at 70 % when one is set, and the standard label
    // colour fully opaque otherwise.
    setTextColor(m_originalTextColor ? withOpacity(*m_originalTextColor, kDimOpacity)
                                     : withOpacity(standardLabelColor(), 1.0));
    update();
    schedule(Step::sweep, shimmerDelay);
}

void ShimmerLabel::schedule(Step step, double seconds)
{
    m_shimmerTimer = step;
    // The step holds the label weakly: once the label is gone, it does nothing.
    m_timing->singleShot(milliseconds(seconds), this, [label = QPointer<ShimmerLabel>(this), step] {
        if (!label)
            return;
        if (step == Step::sweep)
            label->sweep();
        else
            label->stop();
    });
}

std::array<qreal, 3> ShimmerLabel::gradientLocations() const
{
    const qreal elapsed = qreal(m_timing->nowMs() - m_sweepStartMs) / milliseconds(shimmerDuration);
    // Past its end the band stays out of sight on the right until the stop step removes it.
    const qreal progress = TimingCurve::easeInEaseOut().valueForProgress(std::clamp(elapsed, 0.0, 1.0));
    std::array<qreal, 3> locations{};
    for (size_t i = 0; i < locations.size(); ++i)
        locations[i] = kFromLocations[i] + (kToLocations[i] - kFromLocations[i]) * progress;
    return locations;
}

QRectF ShimmerLabel::gradientFrame() const
{
    // A 100-px-wide label gets the frame (−100, 0, 300, H).
    return m_sweeping ? QRectF(-width(), 0, 3 * width(), height()) : QRectF();
}

std::optional<QLinearGradient> ShimmerLabel::gradientLayer() const
{
    if (!m_sweeping)
        return std::nullopt;
    const QRectF frame = gradientFrame();
    // Beyond the outer stops the gradient pads with their dim colour, so text outside the band
    // stays at 70 %.
    QLinearGradient gradient(frame.left(), frame.center().y(), frame.right(), frame.center().y());
    const QColor color = shimmerColor();
    const std::array<qreal, 3> locations = gradientLocations();
    gradient.setColorAt(locations[0], withOpacity(color, kDimOpacity));
    gradient.setColorAt(locations[1], withOpacity(color, 1.0));
    gradient.setColorAt(locations[2], withOpacity(color, kDimOpacity));
    return gradient;
}

void ShimmerLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const std::optional<QLinearGradient> gradient = gradientLayer();
    const QBrush brush = gradient ? QBrush(*gradient) : QBrush(textColor());
    const int m = margin();
    // Mirrors QLabel's text area: the contents rect less the margin, with the alignment flipped
    // for right-to-left layouts.
    const QRect area = contentsRect().adjusted(m, m, -m, -m);
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    painter.setFont(font());
    painter.setPen(QPen(brush, 1));
    painter.drawText(area, flags, text());
}
