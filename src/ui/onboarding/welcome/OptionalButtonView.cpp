/*
 * Lends a widget owned elsewhere to the sheet and, when the wrapper is destroyed, gives it back
 * hidden and without a parent.
 */
#include "ui/onboarding/welcome/OptionalButtonView.h"

#include <QVBoxLayout>

OptionalButtonView::OptionalButtonView(QWidget *uiView, QWidget *parent)
    : QWidget(parent)
    , m_uiView(uiView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_uiView) {
        layout->addWidget(m_uiView);
        m_uiView->show();
    }
}

OptionalButtonView::~OptionalButtonView()
{
    if (m_uiView && m_uiView->parent() == this) {
        m_uiView->hide();
        m_uiView->setParent(nullptr);
    }
}

WelcomeSheetViewBuilder OptionalButtonView::wrap(QWidget *uiView)
{
    // The builder holds a QPointer, so if the owner deletes the widget, later wrappers are empty.
    return [view = QPointer<QWidget>(uiView)]() -> QWidget * { return new OptionalButtonView(view); };
}
