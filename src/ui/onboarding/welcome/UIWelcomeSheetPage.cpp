/*
 * Turns a settable page into a WelcomeSheetPage record. Every conversion mints new page and row
 * ids, so two conversions of the same page give records with different ids.
 */
#include "ui/onboarding/welcome/UIWelcomeSheetPage.h"

#include "ui/onboarding/welcome/OptionalButtonView.h"

WelcomeSheetPage UIWelcomeSheetPage::toWelcomeSheetPage() const
{
    WelcomeSheetPage page;
    page.id = QUuid::createUuid();
    page.title = m_title;
    page.rows.reserve(m_rows.size());
    for (const UIWelcomeSheetPageRow &row : m_rows)
        page.rows.append(row.toWelcomeSheetPageRow());
    page.mainButtonTitle = m_mainButtonTitle;
    page.accentColor = m_accentColor;
    page.backgroundColor = m_backgroundColor;
    // Set to true whatever m_isShowingOptionalButton holds; whether the button actually shows is
    // decided by the record.
    page.isShowingOptionalButton = true;
    page.optionalButtonTitle = m_optionalButtonTitle;
    page.optionalButtonAction = m_optionalButtonAction;
    // An address that webAddress does not accept becomes no URL.
    page.optionalButtonURL = m_optionalButtonURL ? WelcomeSheetPage::webAddress(*m_optionalButtonURL) : std::nullopt;
    // The widget is not handed over: the page gets a builder that wraps it again each time.
    if (m_optionalButtonView)
        page.optionalButtonView = OptionalButtonView::wrap(m_optionalButtonView);
    return page;
}

QList<WelcomeSheetPage> UIWelcomeSheetPage::toWelcomeSheetPages(const QList<UIWelcomeSheetPage> &pages)
{
    QList<WelcomeSheetPage> converted;
    converted.reserve(pages.size());
    for (const UIWelcomeSheetPage &page : pages)
        converted.append(page.toWelcomeSheetPage());
    return converted;
}
