/*
 * A loopback fake of Airtable's create-records call that checks, in order, the bearer token, the
 * base and table in the path, a non-empty records array and each field name against a fixed table
 * schema. Every accepted record's fields are kept per table for acceptedRecords, and each record
 * is answered with a generated id and create time. An override set by answerWith replaces the
 * whole answer before any check runs, and setAsDeployment exports the fake's address, base and
 * token to the environment.
 */
#include "fakes/FakeAirtable.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// Builds Airtable's error body, {"error": {"type": …, "message": …}}, sent with the given HTTP
// status.
FakeResponse airtableError(int status, const QString &type, const QString &message)
{
    return FakeResponse::json(
        QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("message"), message}}}},
        status);
}

// The schema the fake enforces: table name to its allowed field names. A table missing here
// answers 404, and a field missing from its table's set answers 422.
const QHash<QString, QSet<QString>> &knownTables()
{
    static const QHash<QString, QSet<QString>> tables{
        {QStringLiteral("feedback"), {QStringLiteral("suggestions")}},
        {QStringLiteral("onboardingselection"), {QStringLiteral("userId"), QStringLiteral("selections")}}};
    return tables;
}

} // namespace

FakeAirtable::FakeAirtable(QString baseId, QString token, QObject *parent)
    : FakeHttpServer(parent)
    , m_baseId(std::move(baseId))
    , m_token(std::move(token))
{
    // The pattern has two captures, base id and table, but the handler splits the path itself
    // rather than reading the captures.
    on("POST", QStringLiteral("/v0/([^/]+)/([^/]+)"), [this](const RecordedRequest &request) {
        if (m_override)
            return *m_override;
        // The header must equal "Bearer " plus the token exactly; a missing header reads as empty
        // and so fails with 401.
        if (request.header("Authorization") != "Bearer " + m_token.toUtf8())
            return airtableError(401, QStringLiteral("AUTHENTICATION_REQUIRED"), QStringLiteral("Authentication required"));
        // For "/v0/base1/feedback" the segments are "v0", "base1", "feedback": index 1 is the base
        // and index 2 the table.
        const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QString table = segments.value(2);
        if (segments.value(1) != m_baseId || !knownTables().contains(table))
            return airtableError(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Could not find what you are looking for"));
        const QJsonArray records = request.json().value(QStringLiteral("records")).toArray();
        // A missing records key, a non-array value and an empty array all read as an empty array
        // here, and all get the same 422.
        if (records.isEmpty())
            return airtableError(422, QStringLiteral("INVALID_REQUEST_MISSING_FIELDS"), QStringLiteral("Could not find field \"records\""));
        QJsonArray created;
        for (const QJsonValue &record : records) {
            const QJsonObject fields = record.toObject().value(QStringLiteral("fields")).toObject();
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                if (!knownTables().value(table).contains(it.key()))
                    return airtableError(422, QStringLiteral("UNKNOWN_FIELD_NAME"),
                                         QStringLiteral("Unknown field name: \"%1\"").arg(it.key()));
            }
            m_accepted[table].append(fields);
            // The counter is shared by every table and padded to 14 digits, so the first record of
            // the fake's life is "rec00000000000001".
            created.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("rec%1").arg(++m_created, 14, 10, QLatin1Char('0'))},
                                       {QStringLiteral("createdTime"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                       {QStringLiteral("fields"), fields}});
        }
        return FakeResponse::json(QJsonObject{{QStringLiteral("records"), created}});
    });
}

// A table that never accepted a record gives an empty list.
QList<QJsonObject> FakeAirtable::acceptedRecords(const QString &table) const
{
    return m_accepted.value(table);
}

// Writes three environment variables: the fake's base URL, which is the mounted public URL when
// one is set, its base id and its token.
void FakeAirtable::setAsDeployment() const
{
    qputenv("PIXOVERA_AIRTABLE_URL", baseUrl().toString().toUtf8());
    qputenv("PIXOVERA_AIRTABLE_BASE_ID", m_baseId.toUtf8());
    qputenv("PIXOVERA_AIRTABLE_TOKEN", m_token.toUtf8());
}
