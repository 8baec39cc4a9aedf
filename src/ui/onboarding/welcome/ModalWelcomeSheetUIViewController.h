#pragma once

#include "ui/onboarding/welcome/WelcomeSheetColorScheme.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ModalWelcomeSheetUIHostingController;
class QWidget;

// The invisible presenter behind a WelcomeSheet: it keeps what the sheet is made of and presents a
// new hosting controller over its anchor's window when asked, one at a time.
class ModalWelcomeSheetUIViewController final : public QObject
{
    Q_OBJECT

public:
    // What a WelcomeSheetView is made of.
    struct SheetView
    {
        QList<WelcomeSheetPage> pages;
        std::function<void()> onDismiss;
    };

    explicit ModalWelcomeSheetUIViewController(QWidget *anchor);
    ~ModalWelcomeSheetUIViewController() override;

    std::optional<bool> isSlideToDismissDisabled; // absent after construction
    std::optional<SheetView> welcomeSheetView; // absent after construction
    WelcomeSheetColorScheme overrideUserInterfaceStyle = WelcomeSheetColorScheme::light;

    // The sheet on screen, if any.
    ModalWelcomeSheetUIHostingController *presentedViewController() const;

    // Presents a sheet of welcomeSheetView, unless one is already on screen or there is nothing to show.
    void presentSheet();
    // Takes the presented sheet away (its callbacks run first if they have not).
    void dismissPresented();

private:
    QPointer<QWidget> m_anchor;
    QPointer<ModalWelcomeSheetUIHostingController> m_presented;
};
