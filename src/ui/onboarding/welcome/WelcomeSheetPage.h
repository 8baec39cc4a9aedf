#pragma once

#include "ui/onboarding/welcome/WelcomeSheetPageRow.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

// Builds the view the optional button shows; the sheet owns what it returns.
using WelcomeSheetViewBuilder = std::function<QWidget *()>;

// One page of a welcome sheet.
struct WelcomeSheetPage
{
    QUuid id; // fresh for every record made, never read from data
    QString title;
    QList<WelcomeSheetPageRow> rows;
    QString mainButtonTitle = QCoreApplication::translate("Pixovera", "Continue");
    std::optional<QColor> accentColor; // main button face, optional button text
    std::optional<QColor> backgroundColor; // fills the whole page
    bool isShowingOptionalButton = false; // the button also needs a title to show
    std::optional<QString> optionalButtonTitle;
    std::optional<QUrl> optionalButtonURL;
    std::function<void()> optionalButtonAction; // empty: none
    WelcomeSheetViewBuilder optionalButtonView; // empty: none; wins over action and address

    // The optional button shows only with the flag and a title.
    bool showsOptionalButton() const { return isShowingOptionalButton && optionalButtonTitle.has_value(); }

    // What a page built in code may carry besides its title and rows.
    struct Options
    {
        std::optional<QString> mainButtonTitle; // "Continue" when absent
        std::optional<QColor> accentColor;
        std::optional<QColor> backgroundColor;
        std::optional<QString> optionalButtonTitle;
        std::optional<QUrl> optionalButtonURL;
        std::function<void()> optionalButtonAction;
        WelcomeSheetViewBuilder optionalButtonView;
    };
    // A page built in code: a fresh id, and the optional button shown exactly when it has a title.
    static WelcomeSheetPage build(const QString &title, const QList<WelcomeSheetPageRow> &rows, Options options = {});
    // As build, with a given widget (kept by its owner) as the optional button's view.
    static WelcomeSheetPage build(const QString &title, const QList<WelcomeSheetPageRow> &rows, Options options,
                                  QWidget *optionalButtonView);

    // Only http and https addresses with a host count as web addresses.
    static std::optional<QUrl> webAddress(const QString &text);
};
