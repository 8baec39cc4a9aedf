/*
 * Tests UrlOpener, which decides whether an address may be opened and passes accepted ones to a
 * handler function. The handler given to the constructor records each URL, so a test sees exactly
 * what would have been opened. The static canOpen check and open must agree row by row. Store
 * schemes come out rewritten to https, and everything else outside web and mail addresses is
 * refused before the handler is reached. The shared opener's handler can be swapped for a test and
 * put back.
 */
#include "TestSupport.h"

#include "platform/UrlOpener.h"

class TestUrlOpener : public QObject
{
    Q_OBJECT

private slots:
    void opensWebMailAndStoreAddressesOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: refused, nothing handed on
        QTest::newRow("https") << QStringLiteral("https://apps.apple.com/app/id0000000000?action=write-review")
                               << QStringLiteral("https://apps.apple.com/app/id0000000000?action=write-review");
        QTest::newRow("http") << QStringLiteral("http://example.com/a") << QStringLiteral("http://example.com/a");
        QTest::newRow("mailto") << QStringLiteral("mailto:support@pixovera.app?subject=Hi")
                                << QStringLiteral("mailto:support@pixovera.app?subject=Hi");
        // The store scheme is rewritten to https, keeping host, path and query unchanged.
        QTest::newRow("store scheme") << QStringLiteral("itms-apps://apps.apple.com/app/id1?action=write-review")
                                      << QStringLiteral("https://apps.apple.com/app/id1?action=write-review");
        // Scheme matching ignores case, and the variant with the extra "s" also becomes https.
        QTest::newRow("secure store scheme") << QStringLiteral("ITMS-APPSS://apps.apple.com/app/id1")
                                             << QStringLiteral("https://apps.apple.com/app/id1");
        // An https address with no host is refused even though its scheme is allowed.
        QTest::newRow("https without host") << QStringLiteral("https:///path") << QString();
        QTest::newRow("mailto without address") << QStringLiteral("mailto:") << QString();
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << QString();
        QTest::newRow("other program") << QStringLiteral("steam://run/1") << QString();
        // Without a scheme the text parses as a relative URL and is refused.
        QTest::newRow("relative") << QStringLiteral("apps.apple.com/app/id1") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void opensWebMailAndStoreAddressesOnly()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QList<QUrl> handed;
        // The handler accepts everything, so the result of open reflects only the opener's own
        // decision.
        const UrlOpener opener([&](const QUrl &url) {
            handed.append(url);
            return true;
        });
        const QUrl url(address);

        QCOMPARE(UrlOpener::canOpen(url), !opened.isEmpty());
        // open must return true exactly when the row expects something to be handed on.
        QCOMPARE(opener.open(url), !opened.isEmpty());
        if (opened.isEmpty())
            QCOMPARE(handed, QList<QUrl>());
        else
            QCOMPARE(handed, QList<QUrl>{QUrl(opened)});
    }

    void reportsWhenTheDesktopCouldNotOpen()
    {
        int calls = 0;
        // This handler reports failure, so the result of open comes from the handler.
        const UrlOpener opener([&](const QUrl &) {
            ++calls;
            return false;
        });
        QVERIFY(!opener.open(QUrl(QStringLiteral("https://example.com"))));
        // The failure is reported after a single attempt, with no retry.
        QCOMPARE(calls, 1);
    }

    void sharedOpenerTakesATestHandlerAndGivesTheOldOneBack()
    {
        QList<QUrl> handed;
        // setHandler returns the handler it replaces, so the caller can restore it.
        UrlOpener::Handler previous = UrlOpener::shared().setHandler([&](const QUrl &url) {
            handed.append(url);
            return true;
        });
        // The shared opener starts with a non-empty handler.
        QVERIFY(previous);
        QVERIFY(UrlOpener::shared().open(QUrl(QStringLiteral("https://example.com/x"))));
        // The desktop handler is restored before anything is compared, so a failing QCOMPARE
        // cannot leave the test handler in the shared opener.
        UrlOpener::shared().setHandler(previous);
        QCOMPARE(handed, QList<QUrl>{QUrl(QStringLiteral("https://example.com/x"))});
        // Without a GUI application the desktop handler opens nothing.
        QVERIFY(!UrlOpener::shared().open(QUrl(QStringLiteral("https://example.com/y"))));
    }
};

PIXOVERA_TEST_MAIN(TestUrlOpener)
#include "tst_urlopener.moc"
