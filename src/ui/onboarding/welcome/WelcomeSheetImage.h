#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A row's picture: one of the application's image assets, a symbol (an SVG icon standing in for a
// system symbol) or a given bitmap. Rows draw it as a template: its shape in one tint.
class WelcomeSheetImage final
{
public:
    enum class Kind { none, asset, symbol, bitmap };

    WelcomeSheetImage() = default;
    static WelcomeSheetImage asset(const QString &name);
    static WelcomeSheetImage symbol(const QString &name);
    static WelcomeSheetImage bitmap(const QImage &image);
    // The asset of that name when the application has one, otherwise the symbol of that name.
    static WelcomeSheetImage named(const QString &name);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QImage &image() const { return m_image; }

    // Whether a symbol of that name is available.
    static bool symbolExists(const QString &name);
    // A symbol as a bitmap that remembers its symbol name (as a system image knows its own).
    static QImage systemSymbolImage(const QString &name, const QSize &pixels = QSize(64, 64));
    // The symbol name a bitmap made by systemSymbolImage carries; absent for any other bitmap.
    static std::optional<QString> systemSymbolName(const QImage &image);

    // The picture's shape filled with tint, fitted into pixels and centred; null when there is nothing
    // to draw (no image, an unknown symbol).
    QImage rendered(const QColor &tint, const QSize &pixels) const;

    bool operator==(const WelcomeSheetImage &other) const = default;

private:
    WelcomeSheetImage(Kind kind, QString name, QImage image);

    Kind m_kind = Kind::none;
    QString m_name;
    QImage m_image;
};
