#pragma once

#include <QColor>
#include <QLabel>
#include <QLinearGradient>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

// A text label across which a bright band sweeps every few seconds: a sweep of shimmerDuration, a
// pause of shimmerDelay, again, for as long as the label exists. During a sweep the text is drawn
// through a horizontal gradient three label-widths wide (the text at 70 % opacity, full opacity in
// the band); between sweeps it shows originalTextColor at 70 %. Plain text only.
class ShimmerLabel final : public QLabel
{
    Q_OBJECT

public:
    static constexpr double shimmerDuration = 1.25;
    static constexpr double shimmerDelay = 2.5;

    // What the loop runs on: a monotonic clock and one-shot timers. The default reads a steady clock
    // and schedules QTimers on the label's thread; tests step through the loop by hand.
    class Timing
    {
    public:
        virtual ~Timing() = default;
        virtual qint64 nowMs() const = 0;
        // Runs step once, delayMs from now, unless context is gone by then.
        virtual void singleShot(int delayMs, QObject *context, std::function<void()> step) = 0;
    };

    explicit ShimmerLabel(QWidget *parent = nullptr);
    explicit ShimmerLabel(const QString &text, QWidget *parent = nullptr);

    void setTiming(std::shared_ptr<Timing> timing);

    // The colour to shimmer; the owner sets it before starting. Absent: the standard label colour.
    std::optional<QColor> originalTextColor() const { return m_originalTextColor; }
    void setOriginalTextColor(std::optional<QColor> color) { m_originalTextColor = color; }

    QColor textColor() const;
    void setTextColor(const QColor &color);
    // The colour labels have by default.
    static QColor standardLabelColor();

    // Starts the loop with a sweep. Once the loop runs there is always a timer, and starting again
    // does nothing: a label never runs two loops.
    void startShimmer();
    bool hasShimmerTimer() const { return m_shimmerTimer.has_value(); }

    // Present only during a sweep: the band's gradient as it is now, in the label's coordinates.
    std::optional<QLinearGradient> gradientLayer() const;
    // The gradient's frame during a sweep, (−W, 0, 3 × W, H) for the label's current size.
    QRectF gradientFrame() const;
    // The band's three gradient locations now: (0, 0.1, 0.2) when a sweep starts, (0.8, 0.9, 1.0) at its end.
    std::array<qreal, 3> gradientLocations() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Step { sweep, stop };

    void sweep();
    void stop();
    void schedule(Step step, double seconds);
    QColor shimmerColor() const;

    // A gradient exists only during a sweep; its frame always follows the label's size.
    bool m_sweeping = false;
    std::optional<Step> m_shimmerTimer;
    std::optional<QColor> m_originalTextColor;
    std::shared_ptr<Timing> m_timing;
    qint64 m_sweepStartMs = 0;
    QVariantAnimation *m_frames;
};
