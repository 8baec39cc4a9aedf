#include "app/Commands.h"

#include "feed/FirestoreDB.h"
#include "platform/Log.h"

#include <QJsonDocument>

namespace Commands {

namespace {

// JSON writes only C0 controls as escapes; the rest of what could steer a terminal (a prompt with
// DEL, C1 controls or direction overrides) is written as \u escapes too, which read back as the
// same text.
QString terminalSafe(const QString &json)
{
    QString safe;
    safe.reserve(json.size());
    for (const QChar c : json) {
        if (Log::steersTerminal(c.unicode()))
            safe += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            safe += c;
    }
    return safe;
}

} // namespace

QCoro::Task<int> feed(QStringList arguments)
{
    bool mine = false;
    for (const QString &argument : arguments) {
        if (argument == QStringLiteral("--mine")) {
            mine = true;
        } else {
            printUsage(true);
            co_return Usage;
        }
    }
    FirestoreDB &store = FirestoreDB::shared();
    auto load = mine ? store.userFeed() : store.globalFeed();
    const auto generations = co_await std::move(load);
    if (!generations)
        co_return Failure; // the store has logged why
    for (const FeedGeneration &generation : generations.value())
        print(terminalSafe(QString::fromUtf8(QJsonDocument(generation.toJson()).toJson(QJsonDocument::Compact))));
    co_return Success;
}

} // namespace Commands
