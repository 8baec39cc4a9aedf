#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// An on/off switch as the phone draws it: a rounded track, green when on, with a white knob that slides
// across. A click or Space flips it and emits clicked(bool); setChecked() changes it without that.
class ToggleSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    void setOnTintColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kWidth = 51;
    static constexpr int kHeight = 31;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void checkStateSet() override;
    void nextCheckState() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void slideTo(bool on, bool animated);

    QColor m_onTint = QColor(0x34, 0xC7, 0x59);
    qreal m_position = 0; // 0: off, 1: on
    bool m_keyboardFocus = false;
    bool m_flipping = false;
    QVariantAnimation *m_slide;
};
