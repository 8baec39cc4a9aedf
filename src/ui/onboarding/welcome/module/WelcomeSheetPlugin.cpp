/*
 * Decodes page JSON into records kept for the next sheet. It then presents a sheet from those
 * records as a coroutine that ends when the sheet is dismissed.
 */
#include "ui/onboarding/welcome/module/WelcomeSheetPlugin.h"

#include "ui/onboarding/welcome/WelcomeSheetController.h"
#include "ui/onboarding/welcome/WelcomeSheetJson.h"

#include <QCoroSignal>

Result<qsizetype> WelcomeSheetPlugin::readPages(const QByteArray &json, QStringList *notes)
{
    Result<QList<WelcomeSheetPage>> pages = WelcomeSheetJson::decodePages(json, notes);
    if (!pages)
        return pages.error();
    m_pages = std::move(pages).value();
    return m_pages.size();
}

QCoro::Task<> WelcomeSheetPlugin::present(bool isModal, WelcomeSheetColorScheme scheme, std::function<void()> shown)
{
    // The controller lives in the coroutine frame, so it exists until dismissed fires. The shown
    // callback runs after present and before the wait.
    WelcomeSheetController controller(m_pages, isModal, {});
    controller.setOverrideUserInterfaceStyle(scheme);
    controller.present();
    if (shown)
        shown();
    co_await qCoro(&controller, &ModalWelcomeSheetUIHostingController::dismissed);
}
