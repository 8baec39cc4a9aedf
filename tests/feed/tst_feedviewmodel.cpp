/*
 * Tests that FeedViewModel loads the feed through a FeedBackendFixture's database and publishes
 * the result through its feedGenerations property, always on a later event-loop turn and never
 * inside loadFeed. An Observer counts every value delivered, including the one handed over at
 * subscription, so a count of 1 means nothing new was published. The tests cover an empty list,
 * failed loads that keep the previous list and set loadError, a newer list replacing the old one,
 * and dropping an answer for a feedIsGlobal scope that is no longer selected.
 */
#include "TestSupport.h"

#include "CountingFeedStore.h"

#include "FeedBackendFixture.h"
#include "feed/FeedViewModel.h"

using namespace std::chrono_literals;
using Kind = FeedBackendFixture::Kind;

namespace {

// Counts what the model publishes (the value at subscription included).
struct Observer
{
    // Members are built in declaration order, so receiver, deliveries and last exist before
    // subscribe runs. That matters because subscribe calls the callback at once with the current
    // value.
    explicit Observer(FeedViewModel &model)
        : subscription(model.feedGenerations.subscribe(&receiver, [this](const std::optional<QList<FeedGeneration>> &value) {
            ++deliveries;
            last = value;
        }))
    {
    }
    QObject receiver;
    int deliveries = 0;
    std::optional<QList<FeedGeneration>> last;
    // Declared last, so it is built after the fields the callback writes and destroyed before
    // them.
    Subscription subscription;
};


} // namespace

class TestFeedViewModel : public QObject
{
    Q_OBJECT

private slots:
    void loadPublishesTheListLater()
    {
        FeedBackendFixture backend(Kind::Firebase);
        backend.plant(feedFields(QStringLiteral("older"), minute(1), QStringLiteral("U")));
        backend.plant(feedFields(QStringLiteral("newer"), minute(2), QStringLiteral("U")));
        FeedViewModel model(backend.db());
        QVERIFY(model.feedIsGlobal.value());
        // Before any load the list is absent (nullopt), which is different from an empty list.
        QVERIFY(!model.feedGenerations.value());
        Observer observer(model);
        // This one delivery is the absent value handed over at subscription.
        QCOMPARE(observer.deliveries, 1);

        model.loadFeed();
        QVERIFY(!model.feedGenerations.value()); // never on the caller's turn
        // QTRY_COMPARE keeps the event loop running until the load's delivery arrives.
        QTRY_COMPARE(observer.deliveries, 2);
        // Planted at minutes 1 and 2, so the list comes back newest first.
        QCOMPARE(prompts(observer.last), (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));
    }

    void emptyFeedIsAListToo()
    {
        FeedBackendFixture backend(Kind::Embedded);
        FeedViewModel model(backend.db());
        Observer observer(model);
        model.loadFeed();
        QTRY_COMPARE(observer.deliveries, 2);
        // An empty feed publishes a present but empty list, not absence.
        QVERIFY(observer.last.has_value());
        QVERIFY(observer.last->isEmpty());
    }

    void failedLoadsPublishNothing()
    {
        FeedBackendFixture backend(Kind::Firebase);
        backend.plant(feedFields(QStringLiteral("kept"), minute(1), QStringLiteral("U")));
        FeedViewModel model(backend.db());
        Observer observer(model);
        LogCapture log;

        // A failed first load leaves the list absent.
        backend.firestore()->answerQueriesWith(FakeFirestore::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("down"), true));
        model.loadFeed();
        QTRY_COMPARE(log.lines().size(), 1);
        // The extra wait after the log line gives a late delivery time to show up in the count.
        QTest::qWait(20);
        QCOMPARE(observer.deliveries, 1);
        QVERIFY(!model.feedGenerations.value());

        // A failed refresh keeps the previous list.
        backend.firestore()->answerQueriesWith(std::nullopt);
        model.loadFeed();
        QTRY_COMPARE(observer.deliveries, 2);
        // A cut-off JSON body with status 200 fails while parsing rather than at the HTTP level;
        // it still logs one line and publishes nothing.
        backend.firestore()->answerQueriesWith(FakeResponse::raw("[{\"document\":", 200, "application/json"));
        model.loadFeed();
        QTRY_COMPARE(log.lines().size(), 2);
        QTest::qWait(20);
        QCOMPARE(observer.deliveries, 2);
        QCOMPARE(prompts(model.feedGenerations.value()), QStringList{QStringLiteral("kept")});
    }

    void newListReplacesTheOldOne()
    {
        FeedBackendFixture backend(Kind::Embedded);
        // First batch at minutes 0 to 9; the second batch below is at minutes 100 to 109, so it is
        // entirely newer.
        for (int i = 0; i < 10; ++i)
            backend.plant(feedFields(QStringLiteral("first %1").arg(i), minute(i), QStringLiteral("U")));
        FeedViewModel model(backend.db());
        Observer observer(model);
        model.loadFeed();
        QTRY_COMPARE(observer.deliveries, 2);
        for (int i = 0; i < 10; ++i)
            backend.plant(feedFields(QStringLiteral("second %1").arg(i), minute(100 + i), QStringLiteral("U")));
        model.loadFeed();
        QTRY_COMPARE(observer.deliveries, 3);
        QStringList expected;
        for (int i = 9; i >= 0; --i)
            expected.append(QStringLiteral("second %1").arg(i));
        // Only the ten second-batch prompts are expected out of twenty planted, so the load
        // returns at most ten, newest first.
        QCOMPARE(prompts(observer.last), expected);
    }

    void anAnswerForTheScopeNoLongerSelectedIsDropped()
    {
        FeedBackendFixture backend(Kind::Firebase);
        backend.plant(feedFields(QStringLiteral("everybody's"), minute(1), QStringLiteral("SOMEONE")));
        backend.plant(feedFields(QStringLiteral("mine"), minute(2), *backend.deviceIdentifier));
        // The own history answers late.
        backend.firestore()->delayQueries([](const QJsonObject &query) {
            // Only the own-history query carries a "where" filter, so it answers 300 ms late while
            // the global query answers at once.
            return query.contains(QStringLiteral("where")) ? 300ms : 0ms;
        });
        CountingFeedStore store(backend.store());
        // The no-op deleter lets a shared_ptr point at the stack-owned CountingFeedStore without
        // deleting it.
        FirestoreDB db(std::shared_ptr<FeedStore>(&store, [](FeedStore *) {}), [&backend] { return backend.deviceIdentifier; });
        FeedViewModel model(db);
        Observer observer(model);

        model.feedIsGlobal.set(false);
        // Changing the scope alone sends no query.
        QCOMPARE(backend.firestore()->queries().size(), 0); // the scope alone loads nothing
        model.loadFeed();
        model.feedIsGlobal.set(true);
        model.loadFeed();
        // Both answers have reached the store. The processEvents turns below let any delivery
        // still queued run before counting.
        QTRY_COMPARE(store.answered, 2);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // Only the global feed, the scope selected, is shown; the history came too late.
        QCOMPARE(observer.deliveries, 2);
        QCOMPARE(prompts(observer.last), (QStringList{QStringLiteral("mine"), QStringLiteral("everybody's")}));
        // A dropped answer is not reported as an error.
        QVERIFY(!model.loadError.value());
    }

    void aFailedLoadPublishesItsError()
    {
        FeedBackendFixture backend(Kind::Firebase);
        backend.plant(feedFields(QStringLiteral("kept"), minute(1), QStringLiteral("SOMEONE")));
        FeedViewModel model(backend.db());
        Observer observer(model);
        model.loadFeed();
        QTRY_COMPARE(observer.deliveries, 2);
        // From here the queries fail, so the next load sets loadError and leaves the published
        // list unchanged.
        backend.breakQueries();
        model.loadFeed();
        QTRY_VERIFY(model.loadError.value());
        QCOMPARE(observer.deliveries, 2); // the list stays
        QCOMPARE(prompts(observer.last), QStringList{QStringLiteral("kept")});
        backend.firestore()->answerQueriesWith(std::nullopt);
        model.loadFeed();
        // A successful load publishes again, even with the same content, and clears loadError.
        QTRY_COMPARE(observer.deliveries, 3);
        QVERIFY(!model.loadError.value());
    }
};

PIXOVERA_TEST_MAIN(TestFeedViewModel)
#include "tst_feedviewmodel.moc"
