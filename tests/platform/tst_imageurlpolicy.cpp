/*
 * Checks which image URLs the policy accepts: https without credentials, plain http only from
 * loopback origins registered with their port, and local files only when they exist inside the
 * allowed folder, refusing paths that leave it by dot-dot segments or a symbolic link.
 * initTestCase builds a temporary pictures folder holding one file and a link to a file outside
 * it, then registers the folder and two origins. The data-driven urls test and the network test
 * share that one policy.
 */
#include "TestSupport.h"

#include "platform/images/ImageUrlPolicy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestImageUrlPolicy : public QObject
{
    Q_OBJECT

private:
    // Holds both folders for the whole test case; QTemporaryDir removes it with its contents when
    // the test object is destroyed.
    QTemporaryDir m_directory;
    QString m_pictures;
    QString m_outside;
    ImageUrlPolicy m_policy;

private slots:
    void initTestCase()
    {
        m_pictures = m_directory.filePath(QStringLiteral("pictures"));
        m_outside = m_directory.filePath(QStringLiteral("outside"));
        // mkpath creates the pictures folder and its generations subfolder in one call.
        QVERIFY(QDir().mkpath(m_pictures + QStringLiteral("/generations")));
        QVERIFY(QDir().mkpath(m_outside));
        // Opening each path for writing creates an empty file, which is all that the existence
        // checks need.
        for (const QString &path : QStringList{m_pictures + QStringLiteral("/generations/A"), m_outside + QStringLiteral("/secret")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A symbolic link inside the allowed folder that points at the outside file; it exists
        // only so that it can be refused.
        QVERIFY(QFile::link(m_outside + QStringLiteral("/secret"), m_pictures + QStringLiteral("/generations/link")));
        m_policy.allowDirectory(m_pictures);
        // allowOrigin reports whether the origin was taken; both loopback addresses with an
        // explicit port are accepted, IPv4 and IPv6 alike.
        QVERIFY(m_policy.allowOrigin(QUrl(QStringLiteral("http://127.0.0.1:9199"))));
        QVERIFY(m_policy.allowOrigin(QUrl(QStringLiteral("http://[::1]:8080"))));
        // Plain http from elsewhere can never be allowed.
        QVERIFY(!m_policy.allowOrigin(QUrl(QStringLiteral("http://example.com:9199"))));
        // A private network address is not loopback, so it is refused just like a public name.
        QVERIFY(!m_policy.allowOrigin(QUrl(QStringLiteral("http://10.0.0.2:9199"))));
    }

    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        // The folder as a file URL, so that rows can append paths to it and still form valid file
        // URLs.
        const QString pictures = QUrl::fromLocalFile(m_pictures).toString();
        QTest::newRow("https") << QStringLiteral("https://firebasestorage.googleapis.com/v0/b/b/o/generations%2FA?alt=media&token=t") << true;
        QTest::newRow("https with credentials") << QStringLiteral("https://user:pw@example.com/a.png") << false;
        QTest::newRow("allowed loopback origin") << QStringLiteral("http://127.0.0.1:9199/v0/b/b/o/x?alt=media") << true;
        QTest::newRow("ipv6 loopback origin") << QStringLiteral("http://[::1]:8080/a.png") << true;
        // An origin matches only with the host and port exactly as registered: the same address on
        // another port, or localhost instead of the numeric address, is refused.
        QTest::newRow("loopback, other port") << QStringLiteral("http://127.0.0.1:9200/a.png") << false;
        QTest::newRow("loopback, other name") << QStringLiteral("http://localhost:9199/a.png") << false;
        QTest::newRow("remote http") << QStringLiteral("http://example.com/a.png") << false;
        QTest::newRow("picture of the store") << pictures + QStringLiteral("/generations/A") << true;
        QTest::newRow("system file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("upper-case scheme") << QStringLiteral("FILE:///etc/passwd") << false;
        QTest::newRow("dot-dot out of the folder") << pictures + QStringLiteral("/generations/../../outside/secret") << false;
        QTest::newRow("link out of the folder") << pictures + QStringLiteral("/generations/link") << false;
        // Files must exist, and the folder itself is not a picture, so both of these rows fail
        // even though they lie inside the allowed folder.
        QTest::newRow("missing picture") << pictures + QStringLiteral("/generations/B") << false;
        QTest::newRow("the folder itself") << pictures << false;
        // A file URL that names a host is refused, even when its path is the allowed picture.
        QTest::newRow("file on another host") << QStringLiteral("file://server") + m_pictures + QStringLiteral("/generations/A") << false;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << false;
        QTest::newRow("resource") << QStringLiteral("qrc:/images/appstore.png") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:9199/a.png") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("relative") << QStringLiteral("generations/A") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void urls()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(m_policy.allows(QUrl(url)), allowed);
    }

    void redirectsMayOnlyGoToTheNetwork()
    {
        // allowsNetwork is narrower than allows: a local file inside the allowed folder is refused
        // here, and remote plain http stays refused.
        QVERIFY(m_policy.allowsNetwork(QUrl(QStringLiteral("https://cdn.example.com/a.png"))));
        QVERIFY(!m_policy.allowsNetwork(QUrl::fromLocalFile(m_pictures + QStringLiteral("/generations/A"))));
        QVERIFY(!m_policy.allowsNetwork(QUrl(QStringLiteral("http://example.com/a.png"))));
    }
};

PIXOVERA_TEST_MAIN(TestImageUrlPolicy)
#include "tst_imageurlpolicy.moc"
