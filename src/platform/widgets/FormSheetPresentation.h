#pragma once

#include "platform/widgets/Presentation.h"

#include <QSize>

// A sheet over a dimmed window. With room for its preferred size it floats in the middle of the
// window; without (a phone-sized window) it covers the window but for a strip at the top. It slides up
// and back down; Escape closes it unless it is modal.
class FormSheetPresentation final : public Presentation
{
public:
    explicit FormSheetPresentation(QSize preferredContentSize = {});

    void setPreferredContentSize(QSize size) { m_preferred = size; }
    QSize preferredContentSize() const { return m_preferred; }
    // Modal: only the screen's own controls close it.
    void setModal(bool modal) { m_modal = modal; }
    bool isModal() const { return m_modal; }

    QRect frameInContainer(const QRect &container, const QWidget *presented) const override;
    qreal backdropAlpha() const override { return 0.35; }
    bool dismissesOnEscape() const override { return !m_modal; }
    QWidget *makeSurface(QWidget *layer) override;

private:
    QSize m_preferred;
    bool m_modal = false;
};
