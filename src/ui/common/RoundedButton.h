#pragma once

#include "platform/widgets/FocusRingButton.h"

#include <QColor>

// The action buttons of results and cards: a filled rounded rectangle, the button's full size, with a
// bold title. Darkens while pressed; shows a focus ring for the keyboard.
//
// A shadow falls outside the button, where its own painting cannot reach: the view that holds a row of
// shadowed buttons draws their shadows under them with paintShadows() (dark grey at 60 % opacity, two
// points down, softened over three points), so neither the button nor any view between clips it.
class RoundedButton final : public FocusRingButton
{
    Q_OBJECT

public:
    RoundedButton(const QString &title, const QColor &titleColor, const QColor &background, QWidget *parent = nullptr);

    void setTitleFont(const QFont &font);
    void setCornerRadius(qreal radius);
    // A border drawn inside the edge (0: none).
    void setBorder(const QColor &color, qreal width);
    // Shrinks the title's font until it fits the width.
    void setAdjustsFontSizeToFit(bool adjusts);

    void setColors(const QColor &titleColor, const QColor &background);
    QColor titleColor() const { return m_titleColor; }
    QColor backgroundColor() const { return m_background; }

    // Whether paintShadows() draws a shadow for this button (false unless asked for).
    void setCastsShadow(bool casts);
    bool castsShadow() const { return m_castsShadow; }
    // Paints, under the host's children, the shadow of every shown button inside the host that casts
    // one. Call it from the host's paintEvent.
    static void paintShadows(QPainter &painter, const QWidget *host);
    // How far a shadow reaches past its button's edges.
    static constexpr int kShadowReach = 6;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QColor m_titleColor;
    QColor m_background;
    QColor m_border;
    qreal m_borderWidth = 0;
    qreal m_radius = 8;
    bool m_fit = true;
    bool m_castsShadow = false;
};
