/*
 * Draws and drives the pull-to-refresh spinner. The owner feeds pull progress, which shows a
 * growing number of ticks, and begins or ends a refresh, which shows every tick with a fading
 * highlight that a looping animation steps round. The animation runs only while refreshing and
 * visible: beginRefreshing, endRefreshing and the show and hide events all go through
 * updateTicking to keep it so. requestRefresh is the user's path and the only one that emits
 * valueChanged, while refreshingChanged follows each real change of state.
 */
#include "platform/widgets/RefreshControl.h"

#include "platform/Localization.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Ticks are spaced 360 / 8 = 45 degrees apart, and over an 800 ms turn each one leads for 100 ms.
constexpr int kTicks = 8;
constexpr int kTurnMs = 800; // one full turn of the fading ticks
constexpr qreal kInnerRadius = 5.5;
constexpr qreal kOuterRadius = 11.0;

} // namespace

RefreshControl::RefreshControl(QWidget *parent)
    : QWidget(parent)
    , m_ticker(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(Localization::text("Refresh"));
    m_ticker->setStartValue(0);
    m_ticker->setEndValue(kTicks);
    m_ticker->setDuration(kTurnMs);
    // A loop count of -1 repeats the turn until updateTicking stops it.
    m_ticker->setLoopCount(-1);
    connect(m_ticker, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // At the end of a loop the animation can report exactly kTicks, so the step is clamped to
        // 0..7 to keep paintEvent's age formula in range. The widget repaints only when the step
        // changes, about every 100 ms, not on every animation frame.
        const int step = qMin(kTicks - 1, value.toInt());
        if (step != m_step) {
            m_step = step;
            update();
        }
    });
}

RefreshControl::~RefreshControl() = default;

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    // Each refresh starts its highlight at the top tick.
    m_step = 0;
    setAccessibleDescription(Localization::text("Refreshing"));
    updateTicking();
    update();
    Q_EMIT refreshingChanged(true);
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    setAccessibleDescription(QString());
    updateTicking();
    update();
    Q_EMIT refreshingChanged(false);
}

bool RefreshControl::requestRefresh()
{
    if (m_refreshing)
        return false;
    // The state turns to refreshing before valueChanged is sent, so a slot that calls
    // requestRefresh again gets false.
    beginRefreshing();
    Q_EMIT valueChanged();
    return true;
}

void RefreshControl::setPullProgress(qreal progress)
{
    progress = qBound(0.0, progress, 1.0);
    // qFuzzyCompare fails against zero, so both sides are shifted by 1; 0 against 0 compares as 1
    // against 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    // While refreshing, every tick is drawn whatever the progress, so nothing changes on screen.
    if (!m_refreshing)
        update();
}

void RefreshControl::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

void RefreshControl::updateTicking()
{
    // The spinner only turns while it is refreshing and can be seen.
    if (m_refreshing && isVisible()) {
        if (m_ticker->state() != QAbstractAnimation::Running)
            m_ticker->start();
    } else {
        m_ticker->stop();
    }
}

void RefreshControl::showEvent(QShowEvent *event)
{
    updateTicking();
    QWidget::showEvent(event);
}

void RefreshControl::hideEvent(QHideEvent *event)
{
    updateTicking();
    QWidget::hideEvent(event);
}

void RefreshControl::paintEvent(QPaintEvent *)
{
    // Ticks of a pull in progress appear clockwise from the top; a refresh fades them round.
    const int shown = m_refreshing ? kTicks : int(std::floor(m_progress * kTicks + 0.001));
    if (shown <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The spinner sits in the lowest kHeight points, right above the first row.
    const QPointF centre(width() / 2.0, height() - kHeight / 2.0);
    for (int i = 0; i < shown; ++i) {
        QColor colour = m_tint;
        if (m_refreshing) {
            // With step 3, tick 1 has age (3 - 1 + 8) % 8 = 2 and alpha 1 - 0.8 * 2 / 7 ≈ 0.77;
            // the oldest tick, age 7, keeps alpha 0.2.
            const int age = (m_step - i + kTicks) % kTicks; // 0: the brightest
            colour.setAlphaF(1.0 - 0.8 * age / qreal(kTicks - 1));
        }
        // Subtracting 90 degrees puts tick 0 at the top. Because y grows downwards, rising angles
        // run clockwise.
        const qreal angle = (i * 360.0 / kTicks - 90.0) * M_PI / 180.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + direction * kInnerRadius, centre + direction * kOuterRadius);
    }
}
