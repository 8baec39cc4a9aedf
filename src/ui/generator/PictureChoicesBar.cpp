/*
 * Builds a row of a stretching shape segment control and a fixed-size lock toggle, each saving its
 * choice to GenerationChoices as soon as it changes. refresh puts the saved choices back into both
 * controls; the constructor calls it once so they start from the stored state.
 */
#include "ui/generator/PictureChoicesBar.h"

#include "engine/GenerationChoices.h"
#include "platform/Localization.h"
#include "ui/common/Fonts.h"
#include "platform/widgets/AnimatedSegmentControl.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Segment index i stands for kShapes[i], in the order of the labels set below.
constexpr PictureShape kShapes[] = {PictureShape::square, PictureShape::portrait, PictureShape::landscape};

} // namespace

PictureChoicesBar::PictureChoicesBar(QWidget *parent)
    : QWidget(parent)
    , shapeControl(new AnimatedSegmentControl(this))
    , privateButton(new QPushButton(this))
{
    shapeControl->setItems({Localization::text("Square"), Localization::text("Portrait"), Localization::text("Landscape")});
    shapeControl->setAccessibleName(Localization::text("Shape"));
    shapeControl->setFixedHeight(30);
    shapeControl->setOnSegmentSelected([](int index) {
        // An index outside the three segments saves nothing.
        if (index >= 0 && index < int(std::size(kShapes)))
            GenerationChoices::saveShape(kShapes[index]);
    });

    privateButton->setCheckable(true);
    privateButton->setText(QStringLiteral("🔒"));
    privateButton->setAccessibleName(Localization::text(kPrivateName));
    privateButton->setToolTip(Localization::text(kPrivateName));
    privateButton->setFocusPolicy(Qt::StrongFocus);
    privateButton->setFixedSize(36, 30);
    privateButton->setFont(Fonts::system(14));
    // Checked means private, so the stored sharing flag is its inverse.
    connect(privateButton, &QPushButton::toggled, this, [](bool on) { GenerationChoices::saveSharing(!on); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(shapeControl, 1);
    row->addWidget(privateButton);
    refresh();
}

void PictureChoicesBar::refresh()
{
    const GenerationChoices choices = GenerationChoices::fromPreferences();
    {
        // Blocked so showing the saved state does not fire toggled and save it again.
        const QSignalBlocker quiet(privateButton);
        privateButton->setChecked(!choices.share);
    }
    for (int index = 0; index < int(std::size(kShapes)); ++index) {
        // Only a segment that differs from the shown one is tapped; a shape not in kShapes leaves
        // the control unchanged.
        if (kShapes[index] == choices.shape && shapeControl->selectedIndex() != index)
            shapeControl->buttonTapped(index);
    }
}
