#pragma once

#include "ui/onboarding/welcome/UIWelcomeSheetPageRow.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// A page whose properties are set one by one, for widget code and WelcomeSheetStoryboardController.
class UIWelcomeSheetPage final
{
public:
    UIWelcomeSheetPage() = default;

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QList<UIWelcomeSheetPageRow> &rows() const { return m_rows; }
    void setRows(const QList<UIWelcomeSheetPageRow> &rows) { m_rows = rows; }
    const QString &mainButtonTitle() const { return m_mainButtonTitle; }
    void setMainButtonTitle(const QString &title) { m_mainButtonTitle = title; }
    const std::optional<QColor> &accentColor() const { return m_accentColor; }
    void setAccentColor(std::optional<QColor> color) { m_accentColor = color; }
    const std::optional<QColor> &backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color) { m_backgroundColor = color; }
    // Kept for forms that set it; the conversion always shows the optional button when it has a title.
    bool isShowingOptionalButton() const { return m_isShowingOptionalButton; }
    void setShowingOptionalButton(bool showing) { m_isShowingOptionalButton = showing; }
    const std::optional<QString> &optionalButtonTitle() const { return m_optionalButtonTitle; }
    void setOptionalButtonTitle(std::optional<QString> title) { m_optionalButtonTitle = std::move(title); }
    // Text; only an http or https address survives the conversion.
    const std::optional<QString> &optionalButtonURL() const { return m_optionalButtonURL; }
    void setOptionalButtonURL(std::optional<QString> url) { m_optionalButtonURL = std::move(url); }
    const std::function<void()> &optionalButtonAction() const { return m_optionalButtonAction; }
    void setOptionalButtonAction(std::function<void()> action) { m_optionalButtonAction = std::move(action); }
    // A widget its owner keeps; the sheet shows it wrapped and hands it back afterwards.
    QWidget *optionalButtonView() const { return m_optionalButtonView; }
    void setOptionalButtonView(QWidget *view) { m_optionalButtonView = view; }

    // A record with fresh ids, the optional button allowed (it shows when it has a title).
    WelcomeSheetPage toWelcomeSheetPage() const;
    static QList<WelcomeSheetPage> toWelcomeSheetPages(const QList<UIWelcomeSheetPage> &pages);

private:
    QString m_title;
    QList<UIWelcomeSheetPageRow> m_rows;
    QString m_mainButtonTitle = QCoreApplication::translate("Pixovera", "Continue");
    std::optional<QColor> m_accentColor;
    std::optional<QColor> m_backgroundColor;
    bool m_isShowingOptionalButton = false;
    std::optional<QString> m_optionalButtonTitle;
    std::optional<QString> m_optionalButtonURL;
    std::function<void()> m_optionalButtonAction;
    QPointer<QWidget> m_optionalButtonView;
};
