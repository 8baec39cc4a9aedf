#include "app/Commands.h"

#include "feed/FirestoreDB.h"

#include <QJsonDocument>

namespace Commands {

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
        print(QString::fromUtf8(QJsonDocument(generation.toJson()).toJson(QJsonDocument::Compact)));
    co_return Success;
}

} // namespace Commands
