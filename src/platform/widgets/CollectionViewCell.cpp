#include "platform/widgets/CollectionViewCell.h"

CollectionViewCell::CollectionViewCell(QWidget *parent)
    : FocusRingButton(parent)
{
    // Tab reaches every cell; a click does not leave a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

CollectionViewLayoutAttributes CollectionViewCell::preferredLayoutAttributesFitting(const CollectionViewLayoutAttributes &attributes) const
{
    return attributes;
}
