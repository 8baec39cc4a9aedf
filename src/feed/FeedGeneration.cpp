/*
 * Converts a feed record between its in-memory form and two encodings: Firestore's typed field
 * encoding, used by the stores, and plain JSON for the command line. The five required fields are
 * always written; region and nsfw are written only when set, and shape only when it is not square.
 * Decoding rejects a document whose required field is missing or mistyped, or whose region or nsfw
 * is present with a wrong type, but never rejects one over its shape. A missing or unrecognised
 * shape reads as square.
 */
#include "feed/FeedGeneration.h"

#include "platform/DeviceInfo.h"
#include "platform/firebase/FirestoreValue.h"

namespace {

const QString kImageUrl = QStringLiteral("imageUrl");
const QString kPrompt = QStringLiteral("prompt");
const QString kPattern = QStringLiteral("pattern");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kUserId = QStringLiteral("userId");
const QString kRegion = QStringLiteral("region");
const QString kNsfw = QStringLiteral("nsfw");
const QString kShape = QStringLiteral("shape");
const QString kSquare = QStringLiteral("square");

bool isKnownShape(const QString &shape)
{
    // Only these three texts count. Any other value, including an empty one, is treated as square
    // by every caller in this file.
    return shape == kSquare || shape == QLatin1String("portrait") || shape == QLatin1String("landscape");
}

// An optional field: absent or null is "absent"; present with the wrong type fails the document.
template<typename T, typename Read>
bool readOptional(const QJsonObject &fields, const QString &name, std::optional<T> &out, Read read)
{
    const QJsonValue value = fields.value(name);
    if (value.isUndefined() || FirestoreValue::isNull(value)) {
        out.reset();
        return true;
    }
    // read gives absent for a value of another type. That absent result both clears out and makes
    // the caller fail the document.
    out = read(value);
    return out.has_value();
}

} // namespace

FeedGeneration FeedGeneration::ofStoredPicture(const QUrl &downloadUrl, const QString &prompt, const QString &patternName, bool nsfw,
                                               const QString &shape)
{
    FeedGeneration record;
    record.imageUrl = downloadUrl.toString(QUrl::FullyEncoded);
    record.prompt = prompt;
    record.pattern = patternName;
    record.createdAt = QDateTime::currentDateTimeUtc();
    // When the device has no identifier, userId is the empty text, which is the same text userFeed
    // then filters on.
    record.userId = DeviceInfo::deviceIdentifier().value_or(QString());
    record.region = DeviceInfo::regionCode();
    record.nsfw = nsfw;
    // An unknown shape such as "circle" is recorded as square.
    record.shape = isKnownShape(shape) ? shape : kSquare;
    return record;
}

Result<QJsonObject> FeedGeneration::toDocumentFields() const
{
    // createdAt is the only field whose encoding can fail, so it is checked before any field is
    // built.
    const auto timestamp = FirestoreValue::timestamp(createdAt);
    if (!timestamp)
        return Error(QString::fromLatin1(kErrorDomain), InvalidDate, QStringLiteral("The creation date is not a valid date."));
    QJsonObject fields{
        {kImageUrl, FirestoreValue::string(imageUrl)},
        {kPrompt, FirestoreValue::string(prompt)},
        {kPattern, FirestoreValue::string(pattern)},
        {kCreatedAt, *timestamp},
        {kUserId, FirestoreValue::string(userId)},
    };
    if (region)
        fields.insert(kRegion, FirestoreValue::string(*region));
    if (nsfw)
        fields.insert(kNsfw, FirestoreValue::boolean(*nsfw));
    // isKnownShape keeps an unknown value, set directly on the struct, out of the stored document.
    // Square is left out deliberately.
    if (shape != kSquare && isKnownShape(shape))
        fields.insert(kShape, FirestoreValue::string(shape));
    return fields;
}

std::optional<FeedGeneration> FeedGeneration::fromDocumentFields(const QJsonObject &fields)
{
    const auto imageUrl = FirestoreValue::toString(fields.value(kImageUrl));
    const auto prompt = FirestoreValue::toString(fields.value(kPrompt));
    const auto pattern = FirestoreValue::toString(fields.value(kPattern));
    const auto createdAt = FirestoreValue::toTimestamp(fields.value(kCreatedAt));
    const auto userId = FirestoreValue::toString(fields.value(kUserId));
    if (!imageUrl || !prompt || !pattern || !createdAt || !userId)
        return std::nullopt;
    // The brace list fills the fields in declaration order. Region and nsfw start absent and shape
    // keeps its default of square until the lines below.
    FeedGeneration generation{*imageUrl, *prompt, *pattern, *createdAt, *userId, std::nullopt, std::nullopt};
    // The || stops at the first failure. For example, an "nsfw" field holding a string fails the
    // whole document even if region was read correctly.
    if (!readOptional(fields, kRegion, generation.region, FirestoreValue::toString)
        || !readOptional(fields, kNsfw, generation.nsfw, FirestoreValue::toBoolean))
        return std::nullopt;
    // Another installation's value: a field it may not know, and nothing to fail the document over.
    const auto shape = FirestoreValue::toString(fields.value(kShape));
    generation.shape = shape && isKnownShape(*shape) ? *shape : kSquare;
    return generation;
}

QJsonObject FeedGeneration::toJson() const
{
    QJsonObject json{
        {kImageUrl, imageUrl},
        {kPrompt, prompt},
        {kPattern, pattern},
        {kCreatedAt, FirestoreValue::formatTimestamp(createdAt)},
        {kUserId, userId},
    };
    if (region)
        json.insert(kRegion, *region);
    if (nsfw)
        json.insert(kNsfw, *nsfw);
    if (shape != kSquare)
        json.insert(kShape, shape);
    return json;
}
