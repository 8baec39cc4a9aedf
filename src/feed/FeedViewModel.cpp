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
    auto completion = [self](std::optional<QList<FeedGeneration>> generations, std::optional<Error>) {
        if (!self || !generations)
            return;
        // Always a fresh turn of the main queue, even when the answer came on it.
        Dispatch::onQueue(self.data(), [self, list = std::move(*generations)] {
            if (self)
                self->feedGenerations.set(list);
        });
    };
    if (feedIsGlobal.value())
        m_store.globalFeed(std::move(completion));
    else
        m_store.userFeed(std::move(completion));
}
