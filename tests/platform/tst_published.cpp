/*
 * Tests Published, which holds a value and delivers it to subscribers, and Dispatch's queued and
 * delayed calls. A subscriber is handed the current value at once and then every set, including
 * repeated equal values. Delivery stops when the Subscription handle is cancelled or destroyed, or
 * when the receiver is deleted. Cancelling after the publisher is gone must be allowed. Handlers
 * may cancel and set during a delivery.
 */
#include "TestSupport.h"

#include "platform/Dispatch.h"
#include "platform/Published.h"

class TestPublished : public QObject
{
    Q_OBJECT

private slots:
    void deliversCurrentValueThenChanges()
    {
        Published<int> value(1);
        QObject receiver;
        QList<int> seen;
        Subscription subscription = value.subscribe(&receiver, [&](const int &v) { seen.append(v); });
        value.set(2);
        value.set(2);
        value.set(3);
        // The two set(2) calls give two deliveries: equal values are not filtered out.
        QCOMPARE(seen, (QList<int>{1, 2, 2, 3}));
    }

    void cancelledOrDestroyedHandleStopsDelivery()
    {
        Published<QString> value;
        QObject receiver;
        int calls = 0;
        {
            Subscription subscription = value.subscribe(&receiver, [&](const QString &) { ++calls; });
            value.set(QStringLiteral("a"));
        }
        value.set(QStringLiteral("b"));
        QCOMPARE(calls, 2);

        Subscription explicitCancel = value.subscribe(&receiver, [&](const QString &) { ++calls; });
        explicitCancel.cancel();
        QVERIFY(!explicitCancel.isActive());
        value.set(QStringLiteral("c"));
        // The count rises to 3 because explicitCancel still received the current value on
        // subscribing, before it was cancelled.
        QCOMPARE(calls, 3);
    }

    void receiverThatIsGoneIsNeverCalled()
    {
        Published<int> value;
        auto *receiver = new QObject;
        bool calledAfterDeath = false;
        bool dead = false;
        // The handler records whether the receiver was already deleted at call time, so any call
        // after the delete would make the check fail.
        Subscription subscription = value.subscribe(receiver, [&](const int &) { calledAfterDeath = dead; });
        delete receiver;
        dead = true;
        value.set(5);
        QVERIFY(!calledAfterDeath);
    }

    void subscriptionMayOutliveThePublisher()
    {
        QObject receiver;
        Subscription subscription;
        {
            Published<int> value;
            subscription = value.subscribe(&receiver, [](const int &) {});
        }
        subscription.cancel(); // must not touch the destroyed publisher
        QVERIFY(!subscription.isActive());
    }

    void handlerMayCancelAndSetDuringDelivery()
    {
        Published<int> value;
        QObject receiver;
        QList<int> first, second;
        Subscription a;
        // a is assigned after it is declared, so the lambda can capture it by reference and cancel
        // itself.
        a = value.subscribe(&receiver, [&](const int &v) {
            first.append(v);
            if (v == 1)
                a.cancel();
        });
        Subscription b = value.subscribe(&receiver, [&](const int &v) {
            second.append(v);
            if (v == 1)
                value.set(2);
        });
        value.set(1);
        // a sees 0 and 1 but not 2: it cancelled itself while 1 was being delivered. b sees the
        // nested set(2) that it made during the delivery of 1.
        QCOMPARE(first, (QList<int>{0, 1}));
        QCOMPARE(second, (QList<int>{0, 1, 2}));
        QCOMPARE(value.value(), 2);
    }

    void dispatchIsWeakOnItsContext()
    {
        auto *context = new QObject;
        bool ran = false;
        Dispatch::onQueue(context, [&] { ran = true; });
        // onQueue does not run the function immediately.
        QVERIFY(!ran);
        delete context;
        // The queued call is processed only after its context has been deleted, and it must be
        // dropped.
        QCoreApplication::processEvents();
        QVERIFY(!ran);

        QObject alive;
        bool later = false;
        Dispatch::afterSeconds(&alive, 0.01, [&] { later = true; });
        // QTRY_VERIFY runs the event loop until the timer fires or the wait times out.
        QTRY_VERIFY(later);
    }
};

PIXOVERA_TEST_MAIN(TestPublished)
#include "tst_published.moc"
