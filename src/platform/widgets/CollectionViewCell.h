#pragma once

#include "platform/widgets/CollectionViewLayoutAttributes.h"

#include <QAbstractButton>

// One item of a collection view: pressed with the mouse, Space or Return, which selects the item.
class CollectionViewCell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CollectionViewCell(QWidget *parent = nullptr);

    // A cell that sizes itself answers the attributes with its own size; the origin stays.
    virtual CollectionViewLayoutAttributes preferredLayoutAttributesFitting(const CollectionViewLayoutAttributes &attributes) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
