/*
 * Computes where the sheet lies in its container and builds its rounded surface.
 */
#include "platform/widgets/FormSheetPresentation.h"

#include "platform/widgets/PanelSurface.h"

namespace {

constexpr int kMargin = 24; // room around a floating sheet
constexpr int kTopStrip = 48; // window left visible above a covering sheet

} // namespace

FormSheetPresentation::FormSheetPresentation(QSize preferredContentSize)
    : m_preferred(preferredContentSize)
{
}

QRect FormSheetPresentation::frameInContainer(const QRect &container, const QWidget *) const
{
    // An invalid preferred size falls back to 540 × 620.
    const QSize wanted = m_preferred.isValid() ? m_preferred : QSize(540, 620);
    // The sheet floats only if a 24 margin fits on every side. 540 × 620 needs a 588 × 668
    // container, so a 390 × 844 window gets the covering frame: its full width, starting 48 down,
    // 796 high.
    if (wanted.width() + 2 * kMargin <= container.width() && wanted.height() + 2 * kMargin <= container.height()) {
        QRect frame(QPoint(0, 0), wanted);
        frame.moveCenter(container.center());
        return frame;
    }
    return QRect(container.left(), container.top() + kTopStrip, container.width(), container.height() - kTopStrip);
}

QWidget *FormSheetPresentation::makeSurface(QWidget *layer)
{
    auto *surface = new PanelSurface(layer);
    surface->setCornerRadius(12);
    return surface;
}
