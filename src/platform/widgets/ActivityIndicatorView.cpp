/*
 * A widget that draws its style through ActivityIndicatorPainter, timing frames by an elapsed
 * timer that startAnimating restarts. A looping QVariantAnimation only triggers repaints, and
 * updateTicking runs it only while the view is animating and visible, called on start, stop, show
 * and hide. Each setter stores its value and requests a repaint, so changes show on the next
 * frame.
 */
#include "platform/widgets/ActivityIndicatorView.h"

#include "platform/widgets/ActivityIndicatorPainter.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QVariantAnimation>

namespace {

constexpr int kTickLoopMs = 1000;
constexpr int kDefaultSide = 40;

} // namespace

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent)
    : QWidget(parent)
    , m_ticker(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The animation only paces repaints; each frame reads the clock, so a late tick never slows it down.
    m_ticker->setStartValue(0.0);
    m_ticker->setEndValue(1.0);
    m_ticker->setDuration(kTickLoopMs);
    // With endless looping the one-second duration only marks a loop; each value change requests a
    // repaint.
    m_ticker->setLoopCount(-1);
    connect(m_ticker, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

ActivityIndicatorView::ActivityIndicatorView(Style style, const QColor &color, qreal padding, QWidget *parent)
    : ActivityIndicatorView(parent)
{
    m_style = style;
    m_color = color;
    m_padding = padding;
}

QList<ActivityIndicatorView::Style> ActivityIndicatorView::allStyles()
{
    return {Style::ballPulse,        Style::ballSpinFadeLoader, Style::lineScale,          Style::ballClipRotate,
            Style::ballScaleMultiple, Style::ballBeat,           Style::lineSpinFadeLoader, Style::circleStrokeSpin,
            Style::ballGridPulse,     Style::pacman,             Style::ballRotateChase,    Style::ballScale,
            Style::lineScalePulseOut};
}

ActivityIndicatorView::Style ActivityIndicatorView::randomStyle()
{
    const QList<Style> styles = allStyles();
    // bounded(n) returns 0 to n−1, so each drawing style is equally likely.
    return styles.at(QRandomGenerator::global()->bounded(int(styles.size())));
}

void ActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    update();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::setPadding(qreal padding)
{
    m_padding = padding;
    update();
}

void ActivityIndicatorView::startAnimating()
{
    // A repeated start returns here and keeps the running clock instead of restarting it.
    if (m_animating)
        return;
    m_animating = true;
    // Each start begins at time zero of the style's cycle.
    m_clock.start();
    updateTicking();
    update();
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    // m_clock is left as is; the next start restarts it.
    updateTicking();
    update();
}

QSize ActivityIndicatorView::sizeHint() const
{
    return {kDefaultSide, kDefaultSide};
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    // A stopped view or blank style paints nothing, leaving the translucent background empty.
    if (!m_animating || m_style == Style::blank)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Padding shrinks every side; a padding of half the shorter side or more leaves an empty area
    // that the painter skips.
    const QRectF area = QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
    // Milliseconds become seconds, the unit of every style's periods.
    ActivityIndicatorPainter::paint(painter, m_style, area, m_color, m_clock.elapsed() / 1000.0);
}

void ActivityIndicatorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A view started while hidden begins ticking once shown.
    updateTicking();
}

void ActivityIndicatorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding stops ticking but keeps m_animating, so the view resumes when shown again.
    updateTicking();
}

void ActivityIndicatorView::updateTicking()
{
    // Only a change of state starts or stops the ticker, so calls that change nothing leave it as
    // it is.
    const bool tick = m_animating && isVisible();
    if (tick && m_ticker->state() != QAbstractAnimation::Running)
        m_ticker->start();
    else if (!tick && m_ticker->state() != QAbstractAnimation::Stopped)
        m_ticker->stop();
}
