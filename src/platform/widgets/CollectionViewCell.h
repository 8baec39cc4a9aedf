#pragma once

#include "platform/widgets/CollectionViewLayoutAttributes.h"

#include "platform/widgets/FocusRingButton.h"

// One item of a collection view: pressed with the mouse, Space or Return, which selects the item.
class CollectionViewCell : public FocusRingButton
{
    Q_OBJECT

public:
    explicit CollectionViewCell(QWidget *parent = nullptr);

    // A cell that sizes itself answers the attributes with its own size; the origin stays.
    virtual CollectionViewLayoutAttributes preferredLayoutAttributesFitting(const CollectionViewLayoutAttributes &attributes) const;
};
