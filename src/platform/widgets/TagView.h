#pragma once

#include "platform/widgets/FocusRingButton.h"

#include <QColor>

// One tag of a tag list: its text on a rounded, filled background. Space or Return presses it.
class TagView final : public FocusRingButton
{
    Q_OBJECT

public:
    explicit TagView(const QString &text, QWidget *parent = nullptr);

    void setTagBackgroundColor(const QColor &color);
    QColor tagBackgroundColor() const { return m_background; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_radius; }
    // Space between the text and the tag's edges, left and right / top and bottom.
    void setPadding(int horizontal, int vertical);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background = Qt::black;
    QColor m_textColor = Qt::white;
    qreal m_radius = 5.0;
    int m_paddingX = 6;
    int m_paddingY = 8;
    // The text's measured size for the text and font it was measured with: layouts ask for the size
    // hint many times a pass, and measuring shapes the text each time.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QSizeF m_measuredSize;
};
