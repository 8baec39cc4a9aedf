#include "ui/engagement/SettingsToggleCell.h"

#include "platform/widgets/ToggleSwitch.h"

#include <QLabel>

SettingsToggleCell::SettingsToggleCell(QWidget *parent)
    : TableViewCell(QString::fromLatin1(kReuseIdentifier), parent)
    , titleLabel(new QLabel(this))
    , toggleSwitch(new ToggleSwitch(this))
{
    // The switch is what the row does; the row itself is not chosen.
    setSelectionStyle(SelectionStyle::none);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    toggleSwitch->resize(toggleSwitch->sizeHint());
    setTrailingInset(ToggleSwitch::kWidth + 3 * kInset);
}

void SettingsToggleCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    const QSize label = titleLabel->sizeHint();
    titleLabel->setGeometry(kInset, (height() - label.height()) / 2, label.width(), label.height());
    const QSize toggle = toggleSwitch->size();
    // The switch's track (not its focus ring) ends kInset points before the edge.
    const int ring = (toggle.width() - ToggleSwitch::kWidth) / 2;
    toggleSwitch->move(width() - kInset - ToggleSwitch::kWidth - ring, (height() - toggle.height()) / 2);
}
