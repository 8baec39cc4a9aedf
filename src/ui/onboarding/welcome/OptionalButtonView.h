#pragma once

#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QPointer>
#include <QWidget>

// Shows a given widget, unchanged, as the optional button's view. The widget stays its owner's: when
// this wrapper goes, the widget is handed back hidden and without a parent.
class OptionalButtonView final : public QWidget
{
    Q_OBJECT

public:
    explicit OptionalButtonView(QWidget *uiView, QWidget *parent = nullptr);
    ~OptionalButtonView() override;

    QWidget *uiView() const { return m_uiView; }

    // A builder that wraps uiView each time the optional button shows it.
    static WelcomeSheetViewBuilder wrap(QWidget *uiView);

private:
    QPointer<QWidget> m_uiView;
};
