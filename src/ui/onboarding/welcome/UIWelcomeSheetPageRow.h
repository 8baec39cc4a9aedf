#pragma once

#include "ui/onboarding/welcome/WelcomeSheetPageRow.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

// A row whose properties are set one by one (by widget code or a form), turned into a record when a
// sheet receives it.
class UIWelcomeSheetPageRow final
{
public:
    UIWelcomeSheetPageRow() = default;

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    // A bitmap; one made by WelcomeSheetImage::systemSymbolImage stays a symbol through conversion.
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    const std::optional<QColor> &accentColor() const { return m_accentColor; }
    void setAccentColor(std::optional<QColor> color) { m_accentColor = color; }

    // A record with a fresh id; a symbol's bitmap becomes that symbol so that it is tinted like one.
    WelcomeSheetPageRow toWelcomeSheetPageRow() const;

private:
    QString m_title;
    QString m_content;
    QImage m_image;
    std::optional<QColor> m_accentColor;
};
