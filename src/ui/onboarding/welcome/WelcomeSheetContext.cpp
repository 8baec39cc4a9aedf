/*
 * Converts page records into QVariantMaps that Qt Quick can read, and serves colours, fonts and
 * layout values for the current scheme. Presses made in Qt Quick come back as signals. The scheme,
 * slide and corner setters emit only on a real change, while setPages emits every time. Colours
 * are read from the palette on each call and are not stored.
 */
#include "ui/onboarding/welcome/WelcomeSheetContext.h"

#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"

#include <QVariantMap>

namespace {

// An absent colour becomes an invalid QVariant. The matching has…Color flag lets the Qt Quick code
// tell absent from set.
QVariant colorOrNothing(const std::optional<QColor> &color)
{
    return color ? QVariant(*color) : QVariant();
}

} // namespace

WelcomeSheetContext::WelcomeSheetContext(QObject *parent)
    : QObject(parent)
    , m_metrics(WelcomeSheetMetrics::mainScreen())
{
}

void WelcomeSheetContext::setPages(const QList<WelcomeSheetPage> &pages)
{
    QVariantList display;
    display.reserve(pages.size());
    // Ids are written without braces, so the Qt Quick code sees plain strings such as the uuid's
    // hex groups joined by dashes.
    for (const WelcomeSheetPage &page : pages) {
        QVariantList rows;
        rows.reserve(page.rows.size());
        for (const WelcomeSheetPageRow &row : page.rows) {
            // Rows take their own tint or the platform's; the page's accent is not theirs.
            rows.append(QVariantMap{
                {QStringLiteral("id"), row.id.toString(QUuid::WithoutBraces)},
                {QStringLiteral("title"), row.title},
                {QStringLiteral("content"), row.content},
                {QStringLiteral("hasAccentColor"), row.accentColor.has_value()},
                {QStringLiteral("accentColor"), colorOrNothing(row.accentColor)},
            });
        }
        // showsOptionalButton comes from the record's own rule, and a missing optional title
        // becomes an empty string.
        display.append(QVariantMap{
            {QStringLiteral("id"), page.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), page.title},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("mainButtonTitle"), page.mainButtonTitle},
            {QStringLiteral("hasAccentColor"), page.accentColor.has_value()},
            {QStringLiteral("accentColor"), colorOrNothing(page.accentColor)},
            {QStringLiteral("hasBackgroundColor"), page.backgroundColor.has_value()},
            {QStringLiteral("backgroundColor"), colorOrNothing(page.backgroundColor)},
            {QStringLiteral("showsOptionalButton"), page.showsOptionalButton()},
            {QStringLiteral("optionalButtonTitle"), page.optionalButtonTitle.value_or(QString())},
        });
    }
    // Replaced as a whole and announced every time, even when the new pages equal the old.
    m_pages = display;
    emit pagesChanged();
}

void WelcomeSheetContext::setColorScheme(WelcomeSheetColorScheme scheme)
{
    // An unchanged scheme emits nothing, so the colour bindings are not re-evaluated.
    if (m_colorScheme == scheme)
        return;
    m_colorScheme = scheme;
    emit colorSchemeChanged();
}

QColor WelcomeSheetContext::platformAccentColor() const
{
    // The platform's system blue in each appearance.
    return Palette::colors(isDark() ? Palette::Scheme::dark : Palette::Scheme::light).systemBlue;
}

QColor WelcomeSheetContext::sheetBackgroundColor() const
{
    return Palette::colors(isDark() ? Palette::Scheme::dark : Palette::Scheme::light).elevated;
}

QColor WelcomeSheetContext::labelColor() const
{
    return Palette::colors(isDark() ? Palette::Scheme::dark : Palette::Scheme::light).label;
}

void WelcomeSheetContext::setSlideToDismissEnabled(bool enabled)
{
    if (m_slideToDismissEnabled == enabled)
        return;
    m_slideToDismissEnabled = enabled;
    emit slideToDismissEnabledChanged();
}

void WelcomeSheetContext::setCorners(qreal radius, bool bottomToo)
{
    // qFuzzyCompare cannot treat a value near zero as equal to zero, so both sides are shifted by
    // 1. For example, radius 0 against 1e-13 compares 1 with 1.0000000000001 and counts as
    // unchanged.
    if (qFuzzyCompare(radius + 1, m_cornerRadius + 1) && bottomToo == m_roundsBottomCorners)
        return;
    m_cornerRadius = radius;
    m_roundsBottomCorners = bottomToo;
    emit cornersChanged();
}

QString WelcomeSheetContext::scriptFontFamily() const
{
    return Fonts::named(QStringLiteral("SignPainter"), 36).family();
}

QString WelcomeSheetContext::systemFontFamily() const
{
    return Fonts::system(17).family();
}

QString WelcomeSheetContext::rowTitleFontFamily() const
{
    return Fonts::named(QStringLiteral("Helvetica-Bold"), 27).family();
}

// This method and the two below only forward to their signals; the handling lives in whatever
// connects to them.
void WelcomeSheetContext::finish()
{
    emit finishRequested();
}

void WelcomeSheetContext::pressOptionalButton(int pageIndex)
{
    emit optionalButtonPressed(pageIndex);
}

void WelcomeSheetContext::requestInteractiveDismiss()
{
    emit interactiveDismissRequested();
}
