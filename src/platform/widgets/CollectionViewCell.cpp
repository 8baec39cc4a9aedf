#include "platform/widgets/CollectionViewCell.h"

#include <QKeyEvent>

CollectionViewCell::CollectionViewCell(QWidget *parent)
    : QAbstractButton(parent)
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

void CollectionViewCell::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own; Return selects as well, as it does on the phone's keyboards.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
