/*
 * Posts one row at a time to a hosted table service. Each write names a table and its field pairs.
 * writeRecord builds three things from the destination read at construction: the address from the
 * base address and base id, a JSON header text that carries the bearer token, and a body that
 * wraps the fields in a one-element records array. It hands all three to NetworkHandler::postJSON
 * with the post limits. The completion receives the transport error unchanged, an error built from
 * a refusal object in the answer, or no error when the row was taken.
 */
#include "engagement/FeedbackRecords.h"

#include "platform/net/NetworkHandler.h"
#include "platform/DeploymentSettings.h"
#include "platform/Redaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A JSON string literal, quotes included, so that no text can change the shape of the header object.
QString jsonString(const QString &text)
{
    // Serializing a one-element array and cutting off its brackets leaves exactly the escaped,
    // quoted string: for the text a"b the array prints as ["a\"b"], and mid(1, size − 2) keeps
    // "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

// The three values are read on each call. The constructor's default argument calls this, so an
// instance built without arguments takes whatever the settings hold at that moment.
FeedbackRecords::Destination FeedbackRecords::fromSettings()
{
    const DeploymentSettings &settings = DeploymentSettings::instance();
    using Key = DeploymentSettings::Key;
    return {settings.value(Key::AirtableUrl), settings.value(Key::AirtableBaseId), settings.secret(Key::AirtableToken)};
}

FeedbackRecords::FeedbackRecords(Destination destination, NetworkHandlerOptions limits)
    : m_destination(std::move(destination))
    , m_limits(limits)
{
}

void FeedbackRecords::writeFeedback(const QString &suggestion, Completion completion) const
{
    writeRecord(QStringLiteral("feedback"), {{QStringLiteral("suggestions"), suggestion}}, std::move(completion));
}

void FeedbackRecords::writeOnboardingSelection(const QString &userId, const QStringList &selections,
                                               Completion completion) const
{
    // An empty selection list joins to the empty text, so the row is still written.
    writeRecord(QStringLiteral("onboardingselection"),
                {{QStringLiteral("userId"), userId}, {QStringLiteral("selections"), selections.join(QStringLiteral(", "))}},
                std::move(completion));
}

QString FeedbackRecords::address(const QString &table) const
{
    // Plain concatenation with no escaping: base address X, base id B and table feedback give
    // X/v0/B/feedback.
    return m_destination.baseAddress + QStringLiteral("/v0/") + m_destination.baseId + QLatin1Char('/') + table;
}

QString FeedbackRecords::headerText(const Secret &token)
{
    // Only the token part goes through jsonString, so a quote or backslash in a token is escaped;
    // the rest of the header is fixed text.
    return QStringLiteral("{\"Authorization\": ") + jsonString(QStringLiteral("Bearer ") + token.reveal())
           + QStringLiteral(", \"Content-Type\": \"application/json\"}");
}

QString FeedbackRecords::bodyText(const Fields &fields)
{
    QJsonObject fieldObject;
    // insert replaces an existing name, so of two fields with the same name only the later value
    // is sent.
    for (const auto &[name, value] : fields)
        fieldObject.insert(name, value);
    // Example: the single pair (suggestions, hi) becomes
    // {"records":[{"fields":{"suggestions":"hi"}}]}.
    const QJsonObject top{{QStringLiteral("records"), QJsonArray{QJsonObject{{QStringLiteral("fields"), fieldObject}}}}};
    return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

void FeedbackRecords::writeRecord(const QString &table, const Fields &fields, Completion completion) const
{
    NetworkHandler::postJSON(
        address(table), headerText(m_destination.token), bodyText(fields),
        [completion = std::move(completion), token = m_destination.token](std::optional<QJsonObject> object,
                                                                          std::optional<Error> error) {
            if (error) {
                completion(error);
                return;
            }
            // The service refuses a row (bad token, table or field) with an "error" object: that row
            // is lost, so it must not count as taken.
            if (object && object->contains(QStringLiteral("error"))) {
                const QJsonValue refusal = object->value(QStringLiteral("error"));
                // The refusal text is tried as an object's message, then as a bare string, then as
                // an object's type. If none of these fits, only the fixed prefix is reported.
                QString text = refusal.toObject().value(QStringLiteral("message")).toString();
                if (text.isEmpty())
                    text = refusal.isString() ? refusal.toString()
                                              : refusal.toObject().value(QStringLiteral("type")).toString();
                // The service's message may quote the token it refused.
                completion(Error(QString::fromLatin1(kErrorDomain), -1,
                                 QStringLiteral("The record was refused: ") + Redaction::redacted(text, {token})));
                return;
            }
            // An answer that carries no object at all also counts as taken.
            completion(std::nullopt);
        },
        m_limits);
}
