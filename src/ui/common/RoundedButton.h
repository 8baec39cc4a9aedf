#pragma once

#include "platform/widgets/FocusRingButton.h"

#include <QColor>

// The action buttons of results and cards: a filled rounded rectangle with a bold title and a soft
// dark shadow below it. Darkens while pressed; shows a focus ring for the keyboard.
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

    QColor titleColor() const { return m_titleColor; }
    QColor backgroundColor() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_titleColor;
    QColor m_background;
    QColor m_border;
    qreal m_borderWidth = 0;
    qreal m_radius = 8;
    bool m_fit = true;
};
