#pragma once

#include "ui/onboarding/welcome/WelcomeSheetImage.h"

#include <QColor>
#include <QString>
#include <QUuid>

#include <optional>

// One row of a welcome page: an icon, a short title and a sentence.
struct WelcomeSheetPageRow
{
    QUuid id; // fresh for every record made, never read from data
    QString title;
    QString content;
    WelcomeSheetImage image;
    std::optional<QColor> accentColor; // the icon's tint; the platform accent colour when absent

    // The ways rows are built in code; each gets a fresh id.
    static WelcomeSheetPageRow withImage(const QString &title, const QString &content, const QImage &image,
                                         std::optional<QColor> accentColor = std::nullopt);
    static WelcomeSheetPageRow withSymbol(const QString &title, const QString &content, const QString &symbolName,
                                          std::optional<QColor> accentColor = std::nullopt);
    static WelcomeSheetPageRow withAsset(const QString &title, const QString &content, const QString &assetName,
                                         std::optional<QColor> accentColor = std::nullopt);
};
