#include "platform/widgets/AlertLabel.h"

#include <QLabel>

QLabel *AlertLabel::make(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Texts come from outside (a user's suggestion, a service's error): never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setAccessibleName(text);
    label->setVisible(!text.isEmpty());
    return label;
}
