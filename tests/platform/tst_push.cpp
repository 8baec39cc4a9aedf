/*
 * Tests PushCallbacks, which connects a notification centre, remote-notification registration, a
 * push messaging service and an in-process notification centre. Each test builds a PushFixture of
 * fresh instances, whose messaging observer collects every payload handed on. The cases check the
 * following. A device token reaches the messaging service while only its length is logged. A
 * registration token is posted under "FCMToken", as empty text when absent. Incoming notifications
 * are forwarded and not shown. The permission step installs the callbacks as all three delegates
 * and requests registration. Authorization is answered later, and posts reach only live observers
 * of the posted name.
 */
#include "TestSupport.h"

#include "platform/push/InProcessNotificationCenter.h"
#include "platform/push/NotificationCenter.h"
#include "platform/push/PushCallbacks.h"
#include "platform/push/PushMessaging.h"
#include "platform/push/RemoteNotifications.h"

// Fresh services per test, so nothing leaks between cases through the process-wide ones.
struct PushFixture
{
    NotificationCenter notifications;
    RemoteNotifications remote;
    PushMessaging messaging;
    InProcessNotificationCenter posts;
    // Members are initialised in declaration order, so the four services passed in here are
    // constructed before callbacks.
    PushCallbacks callbacks{{notifications, remote, messaging, posts}};
    // This list is filled by the observer set in the constructor, one entry per payload the
    // messaging service passes on.
    QList<QVariantMap> received;

    PushFixture()
    {
        messaging.setMessageObserver([this](const QVariantMap &payload) { received.append(payload); });
    }
};

class TestPush : public QObject
{
    Q_OBJECT

private slots:
    void deviceTokenIsHandedOnWithoutReachingTheLog()
    {
        PushFixture push;
        const QByteArray token = QByteArray::fromHex("0a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9");
        LogCapture log;
        push.callbacks.didRegisterForRemoteNotificationsWithDeviceToken(token);

        // The log gives only the byte count, never the token bytes.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Got a device token: 32 bytes")});
        QCOMPARE(push.messaging.apnsToken(), std::optional<QByteArray>(token));
        // The token type is left as unknown.
        QCOMPARE(push.messaging.apnsTokenType(), PushMessaging::ApnsTokenType::unknown);
    }

    void registrationTokenIsPostedAsFCMToken_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("posted");
        const QString token = QStringLiteral("fGx1bT3sRkq:APA91bHq0r2X-long-registration-token_value");
        // The log only says whether a token is set; the token text itself never appears in it.
        QTest::newRow("token") << std::optional<QString>(token) << QStringLiteral("Firebase registration token: set") << token;
        QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("Firebase registration token: unset") << QString();
    }

    void registrationTokenIsPostedAsFCMToken()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, line);
        QFETCH(QString, posted);
        PushFixture push;
        QObject observer;
        QList<QVariantMap> posts;
        push.posts.addObserver(QStringLiteral("FCMToken"), &observer, [&](const QVariantMap &info) { posts.append(info); });

        LogCapture log;
        push.callbacks.didReceiveRegistrationToken(token);

        QCOMPARE(log.lines(), QStringList{line});
        QCOMPARE(posts.size(), 1);
        // The empty text, not a missing entry, when there is no token.
        QCOMPARE(posts.first(), (QVariantMap{{QStringLiteral("token"), posted}}));
        // This checks the stored type, not only the value, so an absent token must still be posted
        // as a QString.
        QCOMPARE(posts.first().value(QStringLiteral("token")).metaType(), QMetaType::fromType<QString>());
    }

    void incomingNotificationsGoToTheMessagingServiceAndAreNotShown()
    {
        PushFixture push;
        const QVariantMap payload{{QStringLiteral("gcm.message_id"), QStringLiteral("1700000000000001")},
                                  {QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("New styles")}}}};

        QList<NotificationCenterDelegate::PresentationOptions> presented;
        push.callbacks.willPresentNotification(payload, [&](auto options) { presented.append(options); });
        // Exactly one completion call is made, with an empty option set, so nothing is presented.
        QCOMPARE(presented, QList<NotificationCenterDelegate::PresentationOptions>{{}});

        QList<RemoteNotificationsDelegate::FetchResult> fetched;
        push.callbacks.didReceiveRemoteNotification(payload, [&](auto result) { fetched.append(result); });
        // The background fetch completes once, reporting noData.
        QCOMPARE(fetched, QList<RemoteNotificationsDelegate::FetchResult>{RemoteNotificationsDelegate::FetchResult::noData});

        int tapped = 0;
        push.callbacks.didReceiveNotificationResponse(payload, [&] { ++tapped; });
        QCOMPARE(tapped, 1);

        // Each of the three callbacks passes the payload on once.
        QCOMPARE(push.received, (QList<QVariantMap>{payload, payload, payload}));
    }

    void permissionStepSetsDelegatesAsksForAlertSoundBadgeAndRegisters()
    {
        PushFixture push;
        LogCapture log;
        push.callbacks.requestPermissionAndRegister();

        // The casts are needed to compare the callbacks' address as each delegate base type.
        QCOMPARE(push.notifications.delegate(), static_cast<NotificationCenterDelegate *>(&push.callbacks));
        QCOMPARE(push.remote.delegate(), static_cast<RemoteNotificationsDelegate *>(&push.callbacks));
        QCOMPARE(push.messaging.delegate(), static_cast<PushMessagingDelegate *>(&push.callbacks));
        QCOMPARE(push.notifications.requestedOptions().toInt(), 7);
        QVERIFY(push.remote.registrationRequested());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("No push provider on this desktop; no device token will arrive")});
        // No token ever arrives on the desktop.
        QTest::qWait(50);
        QVERIFY(!push.messaging.apnsToken());
    }

    void authorizationIsAnsweredLaterNotGranted()
    {
        NotificationCenter center;
        int calls = 0;
        bool granted = true;
        // The error starts out non-empty, so the check can see that the callback clears it.
        std::optional<Error> error = Error(QStringLiteral("unset"), 0);
        using Option = NotificationCenter::AuthorizationOption;
        center.requestAuthorization(Option::alert | Option::sound | Option::badge, [&](bool answer, std::optional<Error> failure) {
            ++calls;
            granted = answer;
            error = failure;
        });
        // The answer never arrives synchronously.
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
        QVERIFY(!granted);
        QVERIFY(!error);
        // After a further wait the callback is still counted once, so it does not fire again.
        QTest::qWait(20);
        QCOMPARE(calls, 1);
    }

    void postsReachLiveObserversOfTheirNameOnly()
    {
        InProcessNotificationCenter center;
        QStringList seen;
        QObject kept;
        // A unique_ptr lets the test destroy this receiver halfway through.
        auto gone = std::make_unique<QObject>();
        center.addObserver(QStringLiteral("FCMToken"), &kept, [&](const QVariantMap &info) {
            seen.append(QStringLiteral("kept ") + info.value(QStringLiteral("token")).toString());
        });
        center.addObserver(QStringLiteral("FCMToken"), gone.get(), [&](const QVariantMap &) { seen.append(QStringLiteral("gone")); });
        // addObserver returns an id, which removeObserver takes below.
        const quint64 removed =
            center.addObserver(QStringLiteral("FCMToken"), &kept, [&](const QVariantMap &) { seen.append(QStringLiteral("removed")); });
        center.addObserver(QStringLiteral("Other"), &kept, [&](const QVariantMap &) { seen.append(QStringLiteral("other")); });
        gone.reset();
        center.removeObserver(removed);

        center.post(QStringLiteral("FCMToken"), {{QStringLiteral("token"), QStringLiteral("t")}});
        // Only the kept "FCMToken" observer runs. The gone receiver was deleted, the removed
        // observer was removed, and "Other" has a different name.
        QCOMPARE(seen, QStringList{QStringLiteral("kept t")});
    }
};

PIXOVERA_TEST_MAIN(TestPush)
#include "tst_push.moc"
