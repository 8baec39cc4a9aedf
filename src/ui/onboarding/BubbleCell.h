#pragma once

#include "platform/widgets/CollectionViewCell.h"

#include <QColor>

class QLabel;

// One interest as a capsule with a two-point border: translucent white, or system blue when chosen.
// It is a checkable button, so that assistive technologies read the choice as its checked state.
class BubbleCell final : public CollectionViewCell
{
    Q_OBJECT

public:
    static constexpr auto reuseIdentifier = "BubbleCell";

    explicit BubbleCell(QWidget *parent = nullptr);

    void configure(const QString &text, bool selected);
    bool isSelected() const { return isChecked(); }

    QLabel *titleLabel() const { return m_titleLabel; }
    QColor backgroundColor() const;
    QColor borderColor() const;
    static constexpr qreal borderWidth = 2;

    // The attributes' width (at least what the title needs inside its insets) and the bubble height.
    CollectionViewLayoutAttributes preferredLayoutAttributesFitting(const CollectionViewLayoutAttributes &attributes) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel;
};
