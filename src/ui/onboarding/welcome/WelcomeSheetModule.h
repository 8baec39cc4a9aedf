#pragma once

#include "platform/Result.h"
#include "ui/onboarding/welcome/WelcomeSheetColorScheme.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>
#include <QtPlugin>

#include <functional>

// The welcome sheet as the command line shows it. Its implementation lives in a module of its own,
// loaded on first use, so that Qt Quick is mapped only into a process that shows a sheet.
class WelcomeSheetModule
{
public:
    virtual ~WelcomeSheetModule() = default;

    // Reads pages from their JSON form (a page object or an array of them) and keeps them for present():
    // how many were read, or why none could be. notes: a line for every fallback taken.
    virtual Result<qsizetype> readPages(const QByteArray &json, QStringList *notes) = 0;
    // Shows the pages read last in a window of their own, calls shown once it is up, and completes when
    // the sheet has been dismissed.
    virtual QCoro::Task<> present(bool isModal, WelcomeSheetColorScheme scheme, std::function<void()> shown) = 0;
};

#define WelcomeSheetModule_iid "app.pixovera.WelcomeSheetModule/1.0"
Q_DECLARE_INTERFACE(WelcomeSheetModule, WelcomeSheetModule_iid)
