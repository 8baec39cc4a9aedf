#include "feed/FeedViewModel.h"

#include "feed/FirestoreDB.h"
#include "platform/Dispatch.h"

#include <QPointer>

FeedViewModel::FeedViewModel(FirestoreDB &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

FeedViewModel::FeedViewModel(QObject *parent)
    : FeedViewModel(FirestoreDB::shared(), parent)
{
}

void FeedViewModel::loadFeed()
{
    QPointer<FeedViewModel> self(this);
    const bool global = feedIsGlobal.value();
    auto completion = [self, global](std::optional<QList<FeedGeneration>> generations, std::optional<Error> error) {
        if (!self)
            return;
        // Always a fresh turn of the main queue, even when the answer came on it.
        Dispatch::onQueue(self.data(), [self, global, generations = std::move(generations), error = std::move(error)] {
            // The user has switched scopes since: this list (or failure) is not the one on screen.
            if (!self || self->feedIsGlobal.value() != global)
                return;
            if (generations) {
                self->loadError.set(std::nullopt);
                self->feedGenerations.set(*generations);
            } else {
                self->loadError.set(error.value_or(Error(QStringLiteral("FeedViewModel"), 0, QStringLiteral("The feed gave no answer."))));
            }
        });
    };
    if (global)
        m_store.globalFeed(std::move(completion));
    else
        m_store.userFeed(std::move(completion));
}
