/*
 * Builds page records in code and checks optional button addresses. Both build overloads give a
 * fresh id and copy the options across, the widget overload first turning its widget into a view
 * builder.
 */
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include "ui/onboarding/welcome/OptionalButtonView.h"

WelcomeSheetPage WelcomeSheetPage::build(const QString &title, const QList<WelcomeSheetPageRow> &rows, Options options)
{
    WelcomeSheetPage page;
    page.id = QUuid::createUuid();
    page.title = title;
    page.rows = rows;
    if (options.mainButtonTitle)
        page.mainButtonTitle = *options.mainButtonTitle;
    page.accentColor = options.accentColor;
    page.backgroundColor = options.backgroundColor;
    // With the flag always set, showsOptionalButton depends only on whether a title was given.
    page.isShowingOptionalButton = true;
    page.optionalButtonTitle = std::move(options.optionalButtonTitle);
    page.optionalButtonURL = std::move(options.optionalButtonURL);
    page.optionalButtonAction = std::move(options.optionalButtonAction);
    page.optionalButtonView = std::move(options.optionalButtonView);
    return page;
}

WelcomeSheetPage WelcomeSheetPage::build(const QString &title, const QList<WelcomeSheetPageRow> &rows, Options options,
                                         QWidget *optionalButtonView)
{
    // A null widget clears any view builder the options carried; a non-null one replaces it.
    options.optionalButtonView = optionalButtonView ? OptionalButtonView::wrap(optionalButtonView) : WelcomeSheetViewBuilder();
    return build(title, rows, std::move(options));
}

std::optional<QUrl> WelcomeSheetPage::webAddress(const QString &text)
{
    // The optional button hands its address to the desktop's opener; nothing but the web goes there.
    const QUrl url(text, QUrl::StrictMode);
    // Requiring a host rejects forms such as "http:path" that parse but name no server.
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // Any other scheme fails, even with a host, so an ftp address is refused.
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return std::nullopt;
    return url;
}
