#pragma once

#include "platform/widgets/FocusRingButton.h"

#include <QPixmap>

class QVariantAnimation;

// One item of the tab bar: its symbol above its title. The symbol can bounce (a scale animation about
// its centre) without moving the title.
class TabBarItem final : public FocusRingButton
{
    Q_OBJECT

public:
    TabBarItem(const QString &title, const QString &symbol, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setTintColor(const QColor &color);
    bool hasIcon() const;

    // Plays the symbol's scale keyframes over the duration, smoothly through them.
    void bounce(const QList<qreal> &scales, int durationMs);
    qreal iconScale() const { return m_scale; }
    bool isBouncing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    bool m_selected = false;
    QColor m_tint = Qt::black;
    qreal m_scale = 1.0;
    QVariantAnimation *m_bounce = nullptr;
};
