/*
 * A loopback fake of Cloud Firestore's REST v1 that keeps documents in an in-memory list, which
 * tests can also plant into and read directly. Create, get, delete and runQuery each answer from
 * that list unless a per-kind override is set, and create and delete write through save when
 * persistIn has named a state file, undoing their change if the write fails. runQuery supports one
 * EQUAL field filter, any number of orders and a limit, sorted with FirestoreOrdering, and can be
 * delayed or made to fail for want of a composite index. Create times come from a counter that
 * only rises, reset past stored times on load, so document order is stable.
 */
#include "fakes/FakeFirestore.h"

#include "fakes/FakeState.h"
#include "fakes/FirestoreOrdering.h"

#include <QRandomGenerator>
#include <QTimeZone>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Create times count milliseconds from here.
constexpr qint64 kClockStart = 1700000000000;

// The project is captured but ignored, so any project id reaches the same documents. In
// kDocumentPath, capture 2 is the collection and capture 3 the document id.
const QString kDocumentsPath = QStringLiteral("/v1/projects/([^/]+)/databases/\\(default\\)/documents");
const QString kDocumentPath = kDocumentsPath + QStringLiteral("/([^/:]+)/([^/:]+)");

// Twenty characters drawn from a 62-letter alphabet, the shape of Firestore's automatic ids;
// uniqueness is not checked.
QString newId()
{
    static const QLatin1String alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    for (int i = 0; i < 20; ++i)
        id += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return id;
}

// Reads the "fieldPath" of a field reference object; anything else gives an empty string.
QString fieldPath(const QJsonValue &reference)
{
    return reference.toObject().value(QStringLiteral("fieldPath")).toString();
}

} // namespace

FakeFirestore::FakeFirestore(QObject *parent)
    : FakeHttpServer(parent)
{
    // The ":runQuery" path has no slash after "documents", so the create pattern below never takes
    // it.
    on("POST", kDocumentsPath + QStringLiteral(":runQuery"), [this](const RecordedRequest &request) { return runQuery(request); });
    // The route pattern has two captures, so the collection is read with a separate pattern
    // matched at the end of the path.
    on("POST", kDocumentsPath + QStringLiteral("/([^/:]+)"), [this](const RecordedRequest &request) {
        static const QRegularExpression collection(QStringLiteral("/documents/([^/:]+)$"));
        return create(request, collection.match(request.path).captured(1));
    });
    on("GET", kDocumentPath, [this](const RecordedRequest &request) { return get(request); });
    on("DELETE", kDocumentPath, [this](const RecordedRequest &request) { return remove(request); });
}

// With inArray the usual Google error object is sent inside a one-element JSON array, as runQuery
// errors are.
FakeResponse FakeFirestore::error(int status, const QString &grpcStatus, const QString &message, bool inArray)
{
    FakeResponse response = FakeResponse::googleError(status, message, grpcStatus);
    // runQuery answers with an array of results, an error among them.
    if (inArray)
        response.body = '[' + response.body + ']';
    return response;
}

QString FakeFirestore::insert(const QString &collection, const QJsonObject &fields)
{
    // Create times increase strictly, so that planted documents have a stable order too.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(kClockStart + ++m_clock, QTimeZone::utc());
    Document document{collection, newId(), fields, time.toString(Qt::ISODateWithMs)};
    m_documents.append(document);
    return document.id;
}

// A copy filtered by collection, in insertion order.
QList<FakeFirestore::Document> FakeFirestore::documents(const QString &collection) const
{
    QList<Document> matching;
    for (const Document &document : m_documents) {
        if (document.collection == collection)
            matching.append(document);
    }
    return matching;
}

// Loading replaces every document already in memory, including planted ones.
bool FakeFirestore::persistIn(const QString &directory, QString &error)
{
    const QString file = directory + QStringLiteral("/firestore.json");
    const auto state = FakeState::readJson(file, error);
    if (!state)
        return false;
    m_documents.clear();
    for (const QJsonValue &value : state->value(QStringLiteral("documents")).toArray()) {
        const QJsonObject stored = value.toObject();
        Document document{stored.value(QStringLiteral("collection")).toString(), stored.value(QStringLiteral("id")).toString(),
                          stored.value(QStringLiteral("fields")).toObject(), stored.value(QStringLiteral("createTime")).toString()};
        // The first document without a collection or id stops the load with false; the documents
        // read before it stay in memory and the state file is not changed.
        if (document.collection.isEmpty() || document.id.isEmpty()) {
            error = file + QStringLiteral(" is damaged: a document without collection or id");
            return false;
        }
        m_documents.append(document);
        // New create times stay after the stored ones.
        const QDateTime created = QDateTime::fromString(document.createTime, Qt::ISODateWithMs);
        // Keeps m_clock at least as far as the latest stored create time, so the next insert lands
        // after it: a stored time at the clock start plus 5 ms sets the clock to 5, and the next
        // document gets 6.
        if (created.isValid())
            m_clock = std::max(m_clock, created.toMSecsSinceEpoch() - kClockStart);
    }
    // Set only after every document has loaded, so save writes nowhere until a load succeeds.
    m_stateFile = file;
    return true;
}

bool FakeFirestore::save() const
{
    // Without a state file documents live only in memory and saving always succeeds.
    if (m_stateFile.isEmpty())
        return true;
    QJsonArray documents;
    for (const Document &document : m_documents) {
        documents.append(QJsonObject{{QStringLiteral("collection"), document.collection},
                                     {QStringLiteral("id"), document.id},
                                     {QStringLiteral("fields"), document.fields},
                                     {QStringLiteral("createTime"), document.createTime}});
    }
    return FakeState::writeJson(m_stateFile, QJsonObject{{QStringLiteral("documents"), documents}});
}

void FakeFirestore::answerCreatesWith(std::optional<FakeResponse> response)
{
    m_createOverride = std::move(response);
}

void FakeFirestore::answerQueriesWith(std::optional<FakeResponse> response)
{
    m_queryOverride = std::move(response);
}

void FakeFirestore::answerGetsWith(std::optional<FakeResponse> response)
{
    m_getOverride = std::move(response);
}

void FakeFirestore::answerDeletesWith(std::optional<FakeResponse> response)
{
    m_deleteOverride = std::move(response);
}

// Document paths take GET and DELETE, so the two getters split the same recorded requests by
// method.
QList<RecordedRequest> FakeFirestore::gets() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : requestsTo(kDocumentPath)) {
        if (request.method == "GET")
            found.append(request);
    }
    return found;
}

QList<RecordedRequest> FakeFirestore::deletes() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : requestsTo(kDocumentPath)) {
        if (request.method == "DELETE")
            found.append(request);
    }
    return found;
}

FakeResponse FakeFirestore::get(const RecordedRequest &request)
{
    if (m_getOverride)
        return *m_getOverride;
    // Matches again to get the captures; the route already guaranteed the path matches.
    static const QRegularExpression path(QRegularExpression::anchoredPattern(kDocumentPath));
    const QRegularExpressionMatch match = path.match(request.path);
    for (const Document &document : std::as_const(m_documents)) {
        // Only collection and id must agree; the project in the path plays no part.
        if (document.collection == match.captured(2) && document.id == match.captured(3))
            return FakeResponse::json(documentJson(document));
    }
    return error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No document to get."));
}

FakeResponse FakeFirestore::remove(const RecordedRequest &request)
{
    if (m_deleteOverride)
        return *m_deleteOverride;
    static const QRegularExpression path(QRegularExpression::anchoredPattern(kDocumentPath));
    const QRegularExpressionMatch match = path.match(request.path);
    // The snapshot lets a failed save restore the documents exactly, so a failed delete removes
    // nothing.
    const QList<Document> before = m_documents;
    // Firestore deletes without a precondition succeed whether or not the document exists.
    m_documents.removeIf([&match](const Document &document) {
        return document.collection == match.captured(2) && document.id == match.captured(3);
    });
    // A delete answers 503 only when the write to the state file fails; deleting a missing
    // document answers an empty object.
    if (!save()) {
        m_documents = before;
        return error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("The document could not be deleted."));
    }
    return FakeResponse::json(QJsonObject());
}

void FakeFirestore::delayQueries(std::function<std::chrono::milliseconds(const QJsonObject &)> delay)
{
    m_queryDelay = std::move(delay);
}

void FakeFirestore::setCompositeIndex(bool present)
{
    m_compositeIndex = present;
}

// The create pattern also matches document paths only when they have no second segment, so these
// are the collection POSTs.
QList<RecordedRequest> FakeFirestore::creates() const
{
    return requestsTo(kDocumentsPath + QStringLiteral("/([^/:]+)"));
}

QList<RecordedRequest> FakeFirestore::queries() const
{
    return requestsTo(kDocumentsPath + QStringLiteral(":runQuery"));
}

// The name always uses the project "demo" whatever project the request named, and updateTime
// equals createTime since documents are never updated.
QJsonObject FakeFirestore::documentJson(const Document &document) const
{
    return QJsonObject{
        {QStringLiteral("name"),
         QStringLiteral("projects/demo/databases/(default)/documents/%1/%2").arg(document.collection, document.id)},
        {QStringLiteral("fields"), document.fields},
        {QStringLiteral("createTime"), document.createTime},
        {QStringLiteral("updateTime"), document.createTime},
    };
}

FakeResponse FakeFirestore::create(const RecordedRequest &request, const QString &collection)
{
    if (m_createOverride)
        return *m_createOverride;
    const QJsonObject body = request.json();
    const QJsonValue fields = body.value(QStringLiteral("fields"));
    // Ids are always server-assigned: a body naming the document or its create time is refused, as
    // is one whose fields is missing or not an object.
    if (!fields.isObject() || body.contains(QStringLiteral("name")) || body.contains(QStringLiteral("createTime")))
        return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Invalid JSON payload received."));
    const QJsonObject fieldObject = fields.toObject();
    for (auto it = fieldObject.begin(); it != fieldObject.end(); ++it) {
        // Each field value must be a valid Firestore typed value; the first invalid one refuses
        // the whole document.
        if (!FirestoreOrdering::isValue(it.value()))
            return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Invalid value at 'document.fields'."));
    }
    // insert appends, so on a failed save removeLast drops exactly the new document and nothing is
    // kept.
    insert(collection, fieldObject);
    if (!save()) {
        m_documents.removeLast();
        return error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("The document could not be stored."));
    }
    return FakeResponse::json(documentJson(m_documents.last()));
}

FakeResponse FakeFirestore::runQuery(const RecordedRequest &request)
{
    const QJsonObject structured = request.json().value(QStringLiteral("structuredQuery")).toObject();
    // The delay is worked out from the query before the override check, so an override still waits
    // the longer of this delay and its own.
    const std::chrono::milliseconds delay = m_queryDelay ? m_queryDelay(structured) : std::chrono::milliseconds(0);
    if (m_queryOverride)
        return FakeResponse(*m_queryOverride).after(std::max(delay, m_queryOverride->delay));

    // Only the first "from" entry is read, so collection-group and multi-collection queries are
    // answered from that one collection.
    const QString collection = structured.value(QStringLiteral("from")).toArray().first().toObject()
                                   .value(QStringLiteral("collectionId")).toString();
    // Only a fieldFilter is read; composite or unary filters leave the filter empty and every
    // document matches.
    const QJsonObject filter = structured.value(QStringLiteral("where")).toObject().value(QStringLiteral("fieldFilter")).toObject();
    const QJsonArray orders = structured.value(QStringLiteral("orderBy")).toArray();
    if (!filter.isEmpty() && filter.value(QStringLiteral("op")).toString() != QLatin1String("EQUAL"))
        return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Only EQUAL filters are supported here."), true);
    const QString filterField = fieldPath(filter.value(QStringLiteral("field")));
    bool orderOnOtherField = false;
    // With no filter the filter field is empty and any order counts as "other", but the index
    // check below only applies when a filter is present.
    for (const QJsonValue &order : orders)
        orderOnOtherField = orderOnOtherField || fieldPath(order.toObject().value(QStringLiteral("field"))) != filterField;
    // An equality filter on "a" ordered by "b" fails without the composite index; ordering only by
    // "a" itself never needs it.
    if (!filter.isEmpty() && orderOnOtherField && !m_compositeIndex)
        return error(400, QStringLiteral("FAILED_PRECONDITION"),
                     QStringLiteral("The query requires an index. You can create it here: https://console.firebase.google.com/"), true);

    QList<Document> matching;
    for (const Document &document : documents(collection)) {
        if (!filter.isEmpty()
            && !FirestoreOrdering::equal(document.fields.value(filterField), filter.value(QStringLiteral("value"))))
            continue;
        // A document missing any order field is left out, as Firestore leaves it out of ordered
        // queries.
        bool hasOrderFields = true;
        for (const QJsonValue &order : orders)
            hasOrderFields = hasOrderFields && document.fields.contains(fieldPath(order.toObject().value(QStringLiteral("field"))));
        if (hasOrderFields)
            matching.append(document);
    }
    // stable_sort keeps insertion order among documents that compare equal on every order and on
    // id.
    std::stable_sort(matching.begin(), matching.end(), [&orders](const Document &a, const Document &b) {
        bool lastDescending = false;
        for (const QJsonValue &orderValue : orders) {
            const QJsonObject order = orderValue.toObject();
            const QString field = fieldPath(order.value(QStringLiteral("field")));
            // Holds the direction of the last order compared; when every order ties it is the
            // final order's direction that decides the id tie-break, and with no orders ids sort
            // ascending.
            lastDescending = order.value(QStringLiteral("direction")).toString() == QLatin1String("DESCENDING");
            const int comparison = FirestoreOrdering::compare(a.fields.value(field), b.fields.value(field));
            if (comparison != 0)
                return lastDescending ? comparison > 0 : comparison < 0;
        }
        // Ties go by document name, in the direction of the last order.
        return lastDescending ? a.id > b.id : a.id < b.id;
    });
    // Accepts both the wrapped form {"value": n} and a bare number; a missing limit reads as -1,
    // which means no limit.
    const QJsonValue limit = structured.value(QStringLiteral("limit"));
    const int count = limit.isObject() ? limit.toObject().value(QStringLiteral("value")).toInt() : limit.toInt(-1);
    if (count >= 0 && matching.size() > count)
        matching.resize(count);

    const QString readTime = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QJsonArray answer;
    for (const Document &document : std::as_const(matching))
        answer.append(QJsonObject{{QStringLiteral("document"), documentJson(document)}, {QStringLiteral("readTime"), readTime}});
    // An empty result is still one element carrying only readTime, the shape Firestore sends for
    // no matches.
    if (answer.isEmpty())
        answer.append(QJsonObject{{QStringLiteral("readTime"), readTime}});
    return FakeResponse::json(answer).after(delay);
}
