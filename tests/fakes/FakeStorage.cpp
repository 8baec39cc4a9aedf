/*
 * Serves a fake object store over HTTP. The constructor routes POST, GET and DELETE under
 * /v0/b/<bucket>/o to upload, get and remove. These work on the in-memory list m_objects and
 * answer with JSON metadata, raw bytes or a Google-style error. Tests can replace upload and
 * delete answers, delay upload answers and choose where download tokens appear. Once persistIn
 * succeeds, each change is written through to a folder: the bytes go in objects/<digest>.bin and
 * storage.json indexes them. Before that, save and saveIndex write nothing and report success. A
 * failed write restores m_objects and answers 503.
 */
#include "fakes/FakeStorage.h"

#include "fakes/FakeState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QTimeZone>
#include <QRegularExpression>
#include <QUuid>

namespace {

// Route pattern for a bucket's object collection; with "/.+" appended it matches paths of single
// objects.
const QString kObjectsPath = QStringLiteral("/v0/b/([^/]+)/o");

struct Part
{
    QByteArray headers;
    QByteArray body;
};

// The parts of a multipart/related body.
std::optional<QList<Part>> multipartParts(const QByteArray &body, const QByteArray &contentType)
{
    // Example: "multipart/related; boundary=XYZ" gives the boundary XYZ, 9 being the length of
    // "boundary=", and the delimiter "--XYZ"; surrounding quotes are stripped.
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0)
        return std::nullopt;
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<Part> parts;
    qsizetype position = body.indexOf(delimiter);
    if (position < 0)
        return std::nullopt;
    // Each turn starts on a delimiter. "--" after it ends the body. "\r\n" after it starts a part,
    // which runs to the next CRLF plus delimiter and splits at its first blank line. Example:
    // "--XYZ\r\nH\r\n\r\nB\r\n--XYZ--" yields one part with headers "H" and body "B".
    while (true) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            return parts;
        if (body.mid(position, 2) != "\r\n")
            return std::nullopt;
        position += 2;
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), position);
        if (next < 0)
            return std::nullopt;
        const QByteArray part = body.mid(position, next - position);
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split < 0)
            return std::nullopt;
        parts.append(Part{part.left(split), part.mid(split + 4)});
        position = next + 2;
    }
}

struct ObjectPath
{
    QString bucket;
    QString name;
};

// The bucket and object of /v0/b/<bucket>/o/<name>. The object name is one path segment with "/"
// encoded; an unencoded "/" names another path.
std::optional<ObjectPath> objectPathIn(const RecordedRequest &request)
{
    // Matching the raw path keeps an encoded "/" inside one segment until after the split:
    // "/v0/b/bk/o/a%2Fb.png" gives bucket "bk" and name "a/b.png".
    static const QRegularExpression path(QStringLiteral("^/v0/b/([^/]+)/o/([^/]+)$"));
    const auto match = path.match(QString::fromUtf8(request.rawPath));
    if (!match.hasMatch())
        return std::nullopt;
    return ObjectPath{QUrl::fromPercentEncoding(match.captured(1).toUtf8()), QUrl::fromPercentEncoding(match.captured(2).toUtf8())};
}

} // namespace

FakeStorage::FakeStorage(QObject *parent)
    : FakeHttpServer(parent)
{
    // An upload to the collection itself takes its bucket from the decoded path and leaves the
    // name to the query or the multipart metadata.
    on("POST", kObjectsPath, [this](const RecordedRequest &request) {
        static const QRegularExpression bucket(QStringLiteral("^/v0/b/([^/]+)/o$"));
        return upload(request, bucket.match(request.path).captured(1), QString());
    });
    on("POST", kObjectsPath + QStringLiteral("/.+"), [this](const RecordedRequest &request) {
        const auto path = objectPathIn(request);
        // The route also admits paths with several segments after /o/; objectPathIn rejects those,
        // so they get 404.
        if (!path)
            return error(404, QStringLiteral("Not Found."));
        return upload(request, path->bucket, path->name);
    });
    on("GET", kObjectsPath + QStringLiteral("/.+"), [this](const RecordedRequest &request) { return get(request); });
    on("DELETE", kObjectsPath + QStringLiteral("/.+"), [this](const RecordedRequest &request) { return remove(request); });
}

FakeResponse FakeStorage::error(int status, const QString &message)
{
    return FakeResponse::googleError(status, message);
}

// Looks up by name alone; upload drops any object of the same name whatever its bucket, so uploads
// leave at most one match.
std::optional<FakeStorage::Object> FakeStorage::object(const QString &name) const
{
    for (const Object &object : m_objects) {
        if (object.name == name)
            return object;
    }
    return std::nullopt;
}

void FakeStorage::answerUploadsWith(std::optional<FakeResponse> response)
{
    m_uploadOverride = std::move(response);
}

void FakeStorage::setDownloadTokens(Tokens tokens)
{
    m_tokens = tokens;
}

// Every POST counts, whether it stored an object, was refused or was answered by the override.
QList<RecordedRequest> FakeStorage::uploads() const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests()) {
        if (request.method == "POST")
            matching.append(request);
    }
    return matching;
}

// Only media downloads (alt=media); metadata reads are left out.
QList<RecordedRequest> FakeStorage::downloads() const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests()) {
        if (request.method == "GET" && request.query.queryItemValue(QStringLiteral("alt")) == QLatin1String("media"))
            matching.append(request);
    }
    return matching;
}

QJsonObject FakeStorage::metadata(const Object &object, bool withTokens) const
{
    // The generation is divided by 1000 and read as milliseconds since the epoch, so both times
    // follow from it and are always equal.
    const QString time = QDateTime::fromMSecsSinceEpoch(object.generation / 1000, QTimeZone::utc()).toString(Qt::ISODateWithMs);
    QJsonObject json{
        {QStringLiteral("name"), object.name},
        {QStringLiteral("bucket"), object.bucket},
        {QStringLiteral("generation"), QString::number(object.generation)},
        {QStringLiteral("metageneration"), QStringLiteral("1")},
        {QStringLiteral("contentType"), QString::fromLatin1(object.contentType)},
        {QStringLiteral("timeCreated"), time},
        {QStringLiteral("updated"), time},
        {QStringLiteral("size"), QString::number(object.bytes.size())},
        {QStringLiteral("md5Hash"), QStringLiteral("")},
        {QStringLiteral("metadata"), QJsonObject()},
    };
    if (withTokens)
        json.insert(QStringLiteral("downloadTokens"), object.token);
    return json;
}

FakeResponse FakeStorage::upload(const RecordedRequest &request, const QString &bucket, const QString &pathName)
{
    // An override answers before anything is parsed or stored, so an overridden upload leaves
    // m_objects and the folder untouched.
    if (m_uploadOverride)
        return *m_uploadOverride;
    Object object;
    object.bucket = bucket;
    // A name in the path wins over the name query item, which is fully percent-decoded.
    object.name = pathName.isEmpty() ? request.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded) : pathName;
    object.contentType = "application/octet-stream";
    const QByteArray protocol = request.header("X-Goog-Upload-Protocol");
    if (protocol == "multipart") {
        const auto parts = multipartParts(request.body, request.header("Content-Type"));
        // A multipart upload needs exactly two parts: JSON metadata first, then the bytes.
        if (!parts || parts->size() != 2)
            return error(400, QStringLiteral("Invalid multipart request."));
        const QJsonObject metadata = QJsonDocument::fromJson(parts->at(0).body).object();
        // The metadata's name counts only when neither path nor query gave one; its contentType,
        // when present, replaces the default.
        if (object.name.isEmpty())
            object.name = metadata.value(QStringLiteral("name")).toString();
        if (metadata.contains(QStringLiteral("contentType")))
            object.contentType = metadata.value(QStringLiteral("contentType")).toString().toUtf8();
        object.bytes = parts->at(1).body;
    } else if (protocol.isEmpty() || protocol == "raw") {
        // A raw upload, or one with no protocol header, stores the whole body, typed by its
        // Content-Type header when there is one.
        object.bytes = request.body;
        if (!request.header("Content-Type").isEmpty())
            object.contentType = request.header("Content-Type");
    } else {
        return error(400, QStringLiteral("This upload protocol is not supported here."));
    }
    if (object.name.isEmpty())
        return error(400, QStringLiteral("Missing object name."));
    // Each upload gets a fresh token, so re-uploading a name makes downloads with its earlier
    // token fail with 403.
    object.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Generations only grow: persistIn raises m_generation to the highest one loaded, so the next
    // upload is newer than any stored object.
    object.generation = ++m_generation;
    const QList<Object> before = m_objects;
    m_objects.removeIf([&object](const Object &existing) { return existing.name == object.name; });
    m_objects.append(object);
    if (!save(object)) {
        m_objects = before;
        return error(503, QStringLiteral("The object could not be stored."));
    }
    // Only Tokens::Everywhere puts the token in the upload answer. The delay holds back the
    // answer, not the store, so the object exists before the client hears back.
    return FakeResponse::json(metadata(object, m_tokens == Tokens::Everywhere)).after(m_uploadDelay);
}

FakeResponse FakeStorage::get(const RecordedRequest &request)
{
    const auto path = objectPathIn(request);
    const auto found = path ? object(path->name) : std::nullopt;
    if (!found)
        return error(404, QStringLiteral("Not Found."));
    // Metadata reads carry the token under Everywhere and NotInUploadAnswers.
    if (request.query.queryItemValue(QStringLiteral("alt")) != QLatin1String("media"))
        return FakeResponse::json(metadata(*found, m_tokens != Tokens::Nowhere));
    // A missing or different token parameter gets 403 even though the object exists.
    if (request.query.queryItemValue(QStringLiteral("token")) != found->token)
        return error(403, QStringLiteral("Permission denied."));
    return FakeResponse::raw(found->bytes, 200, found->contentType).withHeader("Cache-Control", "private, max-age=0");
}

void FakeStorage::answerDeletesWith(std::optional<FakeResponse> response)
{
    m_deleteOverride = std::move(response);
}

QList<RecordedRequest> FakeStorage::deletes() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : requestsTo(kObjectsPath + QStringLiteral("/.+"))) {
        if (request.method == "DELETE")
            found.append(request);
    }
    return found;
}

FakeResponse FakeStorage::remove(const RecordedRequest &request)
{
    if (m_deleteOverride)
        return *m_deleteOverride;
    const auto path = objectPathIn(request);
    const auto found = path ? object(path->name) : std::nullopt;
    if (!found)
        return error(404, QStringLiteral("Not Found."));
    const QList<Object> before = m_objects;
    m_objects.removeIf([&found](const Object &existing) { return existing.name == found->name; });
    // The index is rewritten before the bytes file goes. If that write fails, the list is restored
    // and the file kept.
    if (!saveIndex()) {
        m_objects = before;
        return error(503, QStringLiteral("The object could not be deleted."));
    }
    // Removing the bytes file is best effort; a leftover file is no longer named by the index.
    if (!m_stateDirectory.isEmpty())
        QFile::remove(m_stateDirectory + QStringLiteral("/objects/") + fileName(*found));
    return FakeResponse::raw(QByteArray(), 204);
}

QString FakeStorage::fileName(const Object &object)
{
    // Object names may hold any character; the file is named after a digest of bucket and name.
    const QByteArray key = object.bucket.toUtf8() + '\n' + object.name.toUtf8();
    // The newline keeps bucket "ab" with name "c" apart from bucket "a" with name "bc".
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex()) + QStringLiteral(".bin");
}

bool FakeStorage::persistIn(const QString &directory, QString &error)
{
    const QString index = directory + QStringLiteral("/storage.json");
    // A folder with no index reads as an empty object, so a fresh folder loads zero objects and is
    // adopted; an unreadable or damaged index returns false at once.
    const auto state = FakeState::readJson(index, error);
    if (!state)
        return false;
    QList<Object> loaded;
    for (const QJsonValue &value : state->value(QStringLiteral("objects")).toArray()) {
        const QJsonObject stored = value.toObject();
        Object object;
        object.bucket = stored.value(QStringLiteral("bucket")).toString();
        object.name = stored.value(QStringLiteral("name")).toString();
        object.contentType = stored.value(QStringLiteral("contentType")).toString().toUtf8();
        object.token = stored.value(QStringLiteral("token")).toString();
        object.generation = stored.value(QStringLiteral("generation")).toString().toLongLong();
        QFile file(directory + QStringLiteral("/objects/") + fileName(object));
        // An entry without a name or without its bytes file fails the whole load.
        if (object.name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            error = index + QStringLiteral(" is damaged: the bytes of \"%1\" are missing").arg(object.name);
            return false;
        }
        object.bytes = file.readAll();
        m_generation = std::max(m_generation, object.generation);
        loaded.append(object);
    }
    // m_objects and the folder change only after every entry has loaded, so a failed call leaves
    // both as they were; a successful one discards the objects held before it.
    m_objects = loaded;
    m_stateDirectory = directory;
    return true;
}

bool FakeStorage::save(const Object &changed) const
{
    if (m_stateDirectory.isEmpty())
        return true;
    // The bytes first: the index never names a file that is not there.
    if (!FakeState::write(m_stateDirectory + QStringLiteral("/objects/") + fileName(changed), changed.bytes))
        return false;
    return saveIndex();
}

bool FakeStorage::saveIndex() const
{
    if (m_stateDirectory.isEmpty())
        return true;
    // The whole index is rebuilt from m_objects on each call and holds metadata only; the bytes
    // live in the per-object files.
    QJsonArray objects;
    for (const Object &object : m_objects) {
        objects.append(QJsonObject{{QStringLiteral("bucket"), object.bucket},
                                   {QStringLiteral("name"), object.name},
                                   {QStringLiteral("contentType"), QString::fromUtf8(object.contentType)},
                                   {QStringLiteral("token"), object.token},
                                   {QStringLiteral("generation"), QString::number(object.generation)}});
    }
    return FakeState::writeJson(m_stateDirectory + QStringLiteral("/storage.json"), QJsonObject{{QStringLiteral("objects"), objects}});
}
