#pragma once

#include "platform/widgets/TableViewCell.h"

class QLabel;
class ToggleSwitch;

// A settings row with a switch at its trailing edge. The row's title is the cell's own text; titleLabel
// is there for rows that want a second text and stays empty here.
class SettingsToggleCell final : public TableViewCell
{
    Q_OBJECT

public:
    static constexpr auto kReuseIdentifier = "SettingsToggleCell";

    explicit SettingsToggleCell(QWidget *parent = nullptr);

    QLabel *titleLabel;
    ToggleSwitch *toggleSwitch;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
