#pragma once

#include "ui/onboarding/welcome/UIWelcomeSheetPage.h"

#include <QList>
#include <QObject>

#include <optional>

class WelcomeSheetStoryboardController;

// What a WelcomeSheetStoryboardController asks and tells its delegate. Both are optional: the
// defaults do not answer.
class WelcomeSheetDelegate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The pages to show when the controller loads its view; absent leaves the controller's own.
    virtual std::optional<QList<UIWelcomeSheetPage>> welcomeSheetControllerWithPages(WelcomeSheetStoryboardController *controller)
    {
        Q_UNUSED(controller);
        return std::nullopt;
    }
    // The sheet was closed; told before the controller's onDismiss runs.
    virtual void welcomeSheetControllerWithDidDismiss(WelcomeSheetStoryboardController *controller)
    {
        Q_UNUSED(controller);
    }
};
