#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QWidget>

class QVariantAnimation;

// An animated activity indicator in one of several styles, drawn in one colour inside its bounds less
// a padding. It draws only while animating, and ticks (about 60 frames a second) only while it is
// animating and visible: a stopped or hidden indicator costs nothing.
class ActivityIndicatorView final : public QWidget
{
    Q_OBJECT

public:
    enum class Style {
        blank,
        ballPulse,
        ballSpinFadeLoader,
        lineScale,
        ballClipRotate,
        ballScaleMultiple,
        ballBeat,
        lineSpinFadeLoader,
        circleStrokeSpin,
        ballGridPulse,
        pacman,
        ballRotateChase,
        ballScale,
        lineScalePulseOut,
    };
    Q_ENUM(Style)

    explicit ActivityIndicatorView(QWidget *parent = nullptr);
    ActivityIndicatorView(Style style, const QColor &color, qreal padding = 0, QWidget *parent = nullptr);

    // Every style that draws something, in declaration order (blank is not among them).
    static QList<Style> allStyles();
    // One of allStyles(), picked uniformly at random.
    static Style randomStyle();

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTicking();

    Style m_style = Style::ballPulse;
    QColor m_color = Qt::white;
    qreal m_padding = 0;
    bool m_animating = false;
    QElapsedTimer m_clock;
    QVariantAnimation *m_ticker;
};
