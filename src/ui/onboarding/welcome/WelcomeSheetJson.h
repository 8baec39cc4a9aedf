#pragma once

#include "platform/Result.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// Welcome pages from their JSON form: a page object, or an array of page objects. Required keys that
// are missing or of another type fail the decoding (a list fails as a whole); optional ones fall back
// as their meaning says. Decoded pages have fresh ids and no optional action or view.
namespace WelcomeSheetJson {

inline constexpr auto kErrorDomain = "WelcomeSheetJson";
enum ErrorCode {
    DataCorrupted = 4860, // not JSON, or not a page object / array of them
    KeyNotFound = 4865,
    TypeMismatch = 4866,
    LimitExceeded = 4880, // a text, a page's rows or the page list beyond what a sheet shows
};

// Far beyond any real sheet, and well within what it lays out at once: longer texts and longer lists
// fail the decoding, so that a hostile file cannot stall the sheet.
inline constexpr qsizetype kMaxTextLength = 2000; // characters, for each text of the file
inline constexpr qsizetype kMaxRowsPerPage = 200;
inline constexpr qsizetype kMaxPages = 50;

// notes, when given, collects a line for every fallback taken (unknown keys, unusable colours and
// addresses, images that name nothing), for callers that show them.
Result<WelcomeSheetPage> decodePage(const QJsonObject &object, QStringList *notes = nullptr);
Result<QList<WelcomeSheetPage>> decodePages(const QByteArray &json, QStringList *notes = nullptr);

} // namespace WelcomeSheetJson
