#pragma once

#include "feed/FeedGeneration.h"
#include "platform/Error.h"
#include "platform/Published.h"

#include <QList>
#include <QObject>

#include <optional>

class FirestoreDB;

// The model behind the feed screen: the list shown and its scope (everybody's feed or this
// device's own history). Lives on the main thread.
class FeedViewModel final : public QObject
{
    Q_OBJECT

public:
    explicit FeedViewModel(FirestoreDB &store, QObject *parent = nullptr);
    // Over the shared store.
    explicit FeedViewModel(QObject *parent = nullptr);

    // Absent until the first successful load; newest first.
    Published<std::optional<QList<FeedGeneration>>> feedGenerations;
    // True: everybody's feed; false: this device's own history. Setting it loads nothing.
    Published<bool> feedIsGlobal{true};
    // Why the last load that ended failed; absent again once a load publishes a list. A failure
    // leaves feedGenerations as it was.
    Published<std::optional<Error>> loadError;

    // Loads the list of the current scope and publishes it on the main queue when it arrives; a
    // failed load publishes its error instead. An answer for a scope that is no longer selected when
    // it arrives is dropped; otherwise overlapping loads are not ordered: the last answer wins.
    void loadFeed();

private:
    FirestoreDB &m_store;
};
