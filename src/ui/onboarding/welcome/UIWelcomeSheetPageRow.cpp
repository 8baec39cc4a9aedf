/*
 * Converts a row into a record with a new id on each call, turning a bitmap recognised as a system
 * symbol back into that symbol.
 */
#include "ui/onboarding/welcome/UIWelcomeSheetPageRow.h"

WelcomeSheetPageRow UIWelcomeSheetPageRow::toWelcomeSheetPageRow() const
{
    WelcomeSheetPageRow row;
    row.id = QUuid::createUuid();
    row.title = m_title;
    row.content = m_content;
    const std::optional<QString> symbol = WelcomeSheetImage::systemSymbolName(m_image);
    row.image = symbol ? WelcomeSheetImage::symbol(*symbol) : WelcomeSheetImage::bitmap(m_image);
    row.accentColor = m_accentColor;
    return row;
}
