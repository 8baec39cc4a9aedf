#pragma once

#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QList>

#include <functional>

// A ready-made sheet built from page records. Closing it calls onDismiss (when set), then the sheet goes.
class WelcomeSheetController final : public ModalWelcomeSheetUIHostingController
{
    Q_OBJECT

public:
    // No pages and no callback.
    explicit WelcomeSheetController(QWidget *parent = nullptr);
    // isModal: the sheet cannot be swiped (or escaped) away; its last page's main button closes it.
    WelcomeSheetController(const QList<WelcomeSheetPage> &pages, bool isModal, std::function<void()> onDismiss,
                           QWidget *parent = nullptr);

    const QList<WelcomeSheetPage> &pages() const { return m_pages; }
    void setPages(const QList<WelcomeSheetPage> &pages);
    const std::function<void()> &onDismiss() const { return m_onDismiss; }
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }

private:
    QList<WelcomeSheetPage> m_pages;
    std::function<void()> m_onDismiss;
};
