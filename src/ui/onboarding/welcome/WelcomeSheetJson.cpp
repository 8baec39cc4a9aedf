/*
 * Decodes welcome pages from JSON into page records, failing with a located error on the first
 * missing, mistyped or oversized required value. Each page is checked for unknown keys, then its
 * title, its rows in order, then its optional strings, colours, address and flag. Fallbacks append
 * to the optional notes list instead of failing. Locations build up as "page N, row M", so an
 * error or note names where it arose.
 */
#include "ui/onboarding/welcome/WelcomeSheetJson.h"

#include "ui/onboarding/welcome/WelcomeSheetHexColor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

namespace WelcomeSheetJson {

namespace {

Error failure(ErrorCode code, const QString &where, const QString &what)
{
    // With an empty location the message stands alone; otherwise it reads like "page 2, row 3:
    // required key \"title\" is missing".
    return Error(QString::fromLatin1(kErrorDomain), code, where.isEmpty() ? what : where + QStringLiteral(": ") + what);
}

Error keyNotFound(const QString &where, const QString &key)
{
    return failure(KeyNotFound, where, QStringLiteral("required key \"%1\" is missing").arg(key));
}

Error typeMismatch(const QString &where, const QString &key, const QString &expected)
{
    return failure(TypeMismatch, where, QStringLiteral("\"%1\" must be %2").arg(key, expected));
}

Error textTooLong(const QString &where, const QString &key, qsizetype length)
{
    return failure(LimitExceeded, where,
                   QStringLiteral("\"%1\" is %2 characters long; a text may have at most %3").arg(key).arg(length).arg(kMaxTextLength));
}

void note(QStringList *notes, const QString &where, const QString &text)
{
    // A null notes pointer silently drops every note, so callers that ignore notes pay nothing.
    if (notes)
        notes->append(where.isEmpty() ? text : where + QStringLiteral(": ") + text);
}

void noteUnknownKeys(const QJsonObject &object, const QSet<QString> &known, const QString &where, QStringList *notes)
{
    // Every unknown key gets its own note, in the object's key order.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key()))
            note(notes, where, QStringLiteral("unknown key \"%1\" ignored").arg(it.key()));
    }
}

// An optional colour key: a string reads through the sheet's hex rules, anything else as missing.
std::optional<QColor> optionalColor(const QJsonObject &object, const QString &key, const QString &where, QStringList *notes)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString()) {
        note(notes, where, QStringLiteral("\"%1\" is not a string; no colour").arg(key));
        return std::nullopt;
    }
    const QString text = value.toString();
    // A wrong-length text still yields a colour, the near-invisible fallback, rather than no
    // colour; only a non-string key gives none. The note quotes at most 40 characters of the text.
    if (!WelcomeSheetHexColor::hasColorLength(text))
        note(notes, where, QStringLiteral("\"%1\" \"%2\" is not 3, 6 or 8 hex digits; it reads as a practically invisible colour").arg(key, text.left(40)));
    return WelcomeSheetHexColor::fromHex(text);
}

Result<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key, const QString &where, QStringList *notes)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::optional<QString>();
    // A non-string optional value is only noted and treated as absent, while a string that is too
    // long fails the whole decode.
    if (!value.isString()) {
        note(notes, where, QStringLiteral("\"%1\" is not a string; ignored").arg(key));
        return std::optional<QString>();
    }
    const QString text = value.toString();
    // Length is counted in UTF-16 units, so a text of 1000 characters outside the Basic
    // Multilingual Plane already counts as 2000.
    if (text.size() > kMaxTextLength)
        return textTooLong(where, key, text.size());
    return std::optional<QString>(text);
}

Result<QString> requiredString(const QJsonObject &object, const QString &key, const QString &where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return keyNotFound(where, key);
    if (!value.isString())
        return typeMismatch(where, key, QStringLiteral("a string"));
    const QString text = value.toString();
    if (text.size() > kMaxTextLength)
        return textTooLong(where, key, text.size());
    return text;
}

Result<WelcomeSheetPageRow> decodeRow(const QJsonValue &value, const QString &where, QStringList *notes)
{
    if (!value.isObject())
        return failure(TypeMismatch, where, QStringLiteral("a row must be an object"));
    const QJsonObject object = value.toObject();
    static const QSet<QString> known{QStringLiteral("title"), QStringLiteral("content"), QStringLiteral("imageName"),
                                     QStringLiteral("accentColor")};
    noteUnknownKeys(object, known, where, notes);

    // Required keys are checked in the order title, content, imageName, and the first failure is
    // the one reported.
    const Result<QString> title = requiredString(object, QStringLiteral("title"), where);
    if (!title)
        return title.error();
    const Result<QString> content = requiredString(object, QStringLiteral("content"), where);
    if (!content)
        return content.error();
    const Result<QString> imageName = requiredString(object, QStringLiteral("imageName"), where);
    if (!imageName)
        return imageName.error();
    // An unknown name still produces a symbol row, just one that renders nothing; decoding carries
    // on.
    const WelcomeSheetImage image = WelcomeSheetImage::named(imageName.value());
    if (image.kind() == WelcomeSheetImage::Kind::symbol && !WelcomeSheetImage::symbolExists(imageName.value()))
        note(notes, where, QStringLiteral("no image or symbol is named \"%1\"; the row shows no icon").arg(imageName.value().left(80)));

    WelcomeSheetPageRow row;
    // Ids are generated, never read, so decoding the same JSON twice yields rows that compare
    // unequal.
    row.id = QUuid::createUuid();
    row.title = title.value();
    row.content = content.value();
    row.image = image;
    row.accentColor = optionalColor(object, QStringLiteral("accentColor"), where, notes);
    return row;
}

Result<WelcomeSheetPage> decodePageAt(const QJsonObject &object, const QString &where, QStringList *notes)
{
    static const QSet<QString> known{QStringLiteral("title"), QStringLiteral("rows"), QStringLiteral("mainButtonTitle"),
                                     QStringLiteral("accentColor"), QStringLiteral("backgroundColor"),
                                     QStringLiteral("optionalButtonTitle"), QStringLiteral("optionalButtonURL"),
                                     QStringLiteral("isShowingOptionalButton")};
    // Unknown keys are noted before any required check, so notes can hold lines even when the page
    // then fails.
    noteUnknownKeys(object, known, where, notes);

    WelcomeSheetPage page;
    page.id = QUuid::createUuid();

    const Result<QString> title = requiredString(object, QStringLiteral("title"), where);
    if (!title)
        return title.error();
    page.title = title.value();

    const QJsonValue rows = object.value(QStringLiteral("rows"));
    if (rows.isUndefined())
        return keyNotFound(where, QStringLiteral("rows"));
    if (!rows.isArray())
        return typeMismatch(where, QStringLiteral("rows"), QStringLiteral("an array of rows"));
    const QJsonArray rowArray = rows.toArray();
    // The row count is checked before any row is decoded, so an oversized list fails without
    // decoding any row.
    if (rowArray.size() > kMaxRowsPerPage)
        return failure(LimitExceeded, where,
                       QStringLiteral("%1 rows; a page may have at most %2").arg(rowArray.size()).arg(kMaxRowsPerPage));
    page.rows.reserve(rowArray.size());
    for (qsizetype index = 0; index < rowArray.size(); ++index) {
        // Row numbers in messages start at 1.
        const QString rowWhere = where + QStringLiteral(", row %1").arg(index + 1);
        Result<WelcomeSheetPageRow> row = decodeRow(rowArray.at(index), rowWhere, notes);
        if (!row)
            return row.error();
        page.rows.append(std::move(row).value());
    }

    // The optional strings are read before colours and address are assigned, so an overlong button
    // title or address fails the page before anything else is set.
    const Result<std::optional<QString>> mainButtonTitle = optionalString(object, QStringLiteral("mainButtonTitle"), where, notes);
    if (!mainButtonTitle)
        return mainButtonTitle.error();
    if (mainButtonTitle.value())
        page.mainButtonTitle = *mainButtonTitle.value();
    const Result<std::optional<QString>> optionalButtonTitle =
        optionalString(object, QStringLiteral("optionalButtonTitle"), where, notes);
    if (!optionalButtonTitle)
        return optionalButtonTitle.error();
    const Result<std::optional<QString>> optionalButtonURL = optionalString(object, QStringLiteral("optionalButtonURL"), where, notes);
    if (!optionalButtonURL)
        return optionalButtonURL.error();
    page.accentColor = optionalColor(object, QStringLiteral("accentColor"), where, notes);
    page.backgroundColor = optionalColor(object, QStringLiteral("backgroundColor"), where, notes);
    page.optionalButtonTitle = optionalButtonTitle.value();
    if (const std::optional<QString> url = optionalButtonURL.value()) {
        // An address that is not http or https with a host leaves the page without one and only
        // adds a note.
        page.optionalButtonURL = WelcomeSheetPage::webAddress(*url);
        if (!page.optionalButtonURL)
            note(notes, where, QStringLiteral("\"optionalButtonURL\" \"%1\" is not an http or https address; ignored").arg(url->left(200)));
    }
    const QJsonValue showing = object.value(QStringLiteral("isShowingOptionalButton"));
    if (showing.isBool()) {
        page.isShowingOptionalButton = showing.toBool();
    } else {
        if (!showing.isUndefined())
            note(notes, where, QStringLiteral("\"isShowingOptionalButton\" is not a Boolean; ignored"));
        // When the flag is missing or not a Boolean, the button shows exactly when a title was
        // given, matching showsOptionalButton.
        page.isShowingOptionalButton = page.optionalButtonTitle.has_value();
    }
    return page;
}

} // namespace

Result<WelcomeSheetPage> decodePage(const QJsonObject &object, QStringList *notes)
{
    // No location prefix here, so messages for a lone page start with the problem itself.
    return decodePageAt(object, QString(), notes);
}

Result<QList<WelcomeSheetPage>> decodePages(const QByteArray &json, QStringList *notes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Parse failures report Qt's description and the byte offset where parsing stopped.
    if (parseError.error != QJsonParseError::NoError)
        return failure(DataCorrupted, QString(),
                       QStringLiteral("not valid JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (document.isObject()) {
        // A lone object becomes a one-page list located as "page 1"; the page count limit never
        // applies to it.
        Result<WelcomeSheetPage> page = decodePageAt(document.object(), QStringLiteral("page 1"), notes);
        if (!page)
            return page.error();
        return QList<WelcomeSheetPage>{std::move(page).value()};
    }
    if (!document.isArray())
        return failure(DataCorrupted, QString(), QStringLiteral("expected a page object or an array of page objects"));
    const QJsonArray array = document.array();
    // The page count is checked before decoding, and an empty array decodes to an empty list
    // without error.
    if (array.size() > kMaxPages)
        return failure(LimitExceeded, QString(), QStringLiteral("%1 pages; a sheet may have at most %2").arg(array.size()).arg(kMaxPages));
    QList<WelcomeSheetPage> pages;
    pages.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        const QString where = QStringLiteral("page %1").arg(index + 1);
        // One non-object element fails the whole list; no partial list is returned.
        if (!array.at(index).isObject())
            return failure(TypeMismatch, where, QStringLiteral("a page must be an object"));
        Result<WelcomeSheetPage> page = decodePageAt(array.at(index).toObject(), where, notes);
        if (!page)
            return page.error();
        pages.append(std::move(page).value());
    }
    return pages;
}

} // namespace WelcomeSheetJson
