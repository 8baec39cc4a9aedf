#pragma once

#include "platform/widgets/FocusRingButton.h"

#include <QColor>

// The onboarding's filled button: a rounded rectangle in one colour with a white title. Pressed by
// the mouse, Space or Return; a white ring shows keyboard focus.
class OnboardingButton final : public FocusRingButton
{
    Q_OBJECT

public:
    OnboardingButton(const QString &title, const QColor &background, QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_background; }
    QColor titleColor() const { return Qt::white; }
    qreal cornerRadius() const { return m_radius; }
    void setCornerRadius(qreal radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    qreal m_radius = 8;
};
