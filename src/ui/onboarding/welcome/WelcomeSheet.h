#pragma once

#include "ui/onboarding/welcome/WelcomeSheetColorScheme.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ModalWelcomeSheetUIHostingController;
class ModalWelcomeSheetUIViewController;
class QWidget;

// A welcome sheet attached to any widget and driven by a Boolean: setting showSheet presents the
// sheet over the widget's window; closing the sheet sets showSheet back to false and then calls
// onDismiss. Without a preferred colour scheme the sheet is light.
class WelcomeSheet final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showSheet READ showSheet WRITE setShowSheet NOTIFY showSheetChanged)

public:
    WelcomeSheet(QWidget *view, const QList<WelcomeSheetPage> &pages, std::function<void()> onDismiss,
                 bool isSlideToDismissDisabled = false,
                 std::optional<WelcomeSheetColorScheme> preferredColorScheme = std::nullopt);

    bool showSheet() const { return m_showSheet; }
    void setShowSheet(bool show);

    // The sheet on screen, if any.
    ModalWelcomeSheetUIHostingController *presentedSheet() const;

signals:
    void showSheetChanged(bool showSheet);

private:
    void update();

    bool m_showSheet = false;
    ModalWelcomeSheetUIViewController *m_controller;
};
