#pragma once

#include "ui/onboarding/welcome/WelcomeSheetModule.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QObject>

// The welcome sheet module's entry: the page records' JSON form and the sheet's window.
class WelcomeSheetPlugin final : public QObject, public WelcomeSheetModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WelcomeSheetModule_iid)
    Q_INTERFACES(WelcomeSheetModule)

public:
    Result<qsizetype> readPages(const QByteArray &json, QStringList *notes) override;
    QCoro::Task<> present(bool isModal, WelcomeSheetColorScheme scheme, std::function<void()> shown) override;

private:
    QList<WelcomeSheetPage> m_pages;
};
