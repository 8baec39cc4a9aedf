#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// One feed document as the application writes and reads it.
struct FeedGeneration
{
    QString imageUrl; // download URL of the stored picture
    QString prompt; // as its user wrote it
    QString pattern; // the style's display name as localised on the writing device
    QDateTime createdAt; // when the document was built
    QString userId; // the writing device's identifier
    std::optional<QString> region; // region code of the writing device's locale
    std::optional<bool> nsfw;
    // "square", "portrait" or "landscape". Written only when not square, so that a square picture's
    // document stays what older installations write; absent or unknown reads as square.
    QString shape = QStringLiteral("square");

    bool operator==(const FeedGeneration &) const = default;

    // The record of a picture this device has just stored: now, this device, its region.
    static FeedGeneration ofStoredPicture(const QUrl &downloadUrl, const QString &prompt, const QString &patternName, bool nsfw,
                                          const QString &shape = QStringLiteral("square"));

    static constexpr auto kErrorDomain = "FeedGeneration";
    enum ErrorCode { InvalidDate = 9201 };

    // The document's fields in Firestore's typed encoding: the five required fields always, each
    // optional one only when present. Fails when the date cannot be written.
    Result<QJsonObject> toDocumentFields() const;
    // Absent when a required field is missing or of another type, or an optional one is present
    // with another type; an absent or null optional field decodes as absent.
    static std::optional<FeedGeneration> fromDocumentFields(const QJsonObject &fields);

    // Plain JSON for the command line: createdAt as ISO 8601 UTC, absent optional fields left out.
    QJsonObject toJson() const;
};
