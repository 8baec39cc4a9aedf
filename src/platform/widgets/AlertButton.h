#pragma once

#include "platform/widgets/FocusRingButton.h"

// One button of an alert's button area: a flat, full-bleed title in the tint colour, hairlines to its
// neighbours, and a grey highlight while pressed that follows the card's rounded corners at the bottom.
class AlertButton final : public FocusRingButton
{
    Q_OBJECT

public:
    enum class Tint { standard, destructive };

    explicit AlertButton(const QString &title, QWidget *parent = nullptr);

    void setTint(Tint tint);
    Tint tint() const { return m_tint; }
    // Bold marks the button that Return presses.
    void setBold(bool bold);
    bool isBold() const { return m_bold; }

    // Where the button sits: a hairline along its top and/or leading edge, and which bottom corners of
    // the card it shares.
    void setEdges(bool topLine, bool leadingLine, bool roundBottomLeft, bool roundBottomRight);

    static constexpr int kHeight = 44;
    static constexpr qreal kCardRadius = 14.0;
    // The width the title needs to show unelided.
    int titleWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    Tint m_tint = Tint::standard;
    bool m_bold = false;
    bool m_topLine = true;
    bool m_leadingLine = false;
    bool m_roundBottomLeft = false;
    bool m_roundBottomRight = false;
};
