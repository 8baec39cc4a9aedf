/*
 * Tests PictureDeletion::remove on both backends. The publish helper first uploads a picture,
 * writes a feed record and adds a library entry marked as published. Each deletes row then makes
 * one part fail, or records the picture under another owner. On Firebase the fake Firestore or
 * Storage answers with an error; on the embedded backend a non-empty folder takes the place of the
 * file. The test then checks the status domain and code, and which of record, stored picture and
 * local copy remain. A separate test shows that an unpublished picture touches only the local
 * library.
 */
#include "TestSupport.h"

#include "FeedBackendFixture.h"
#include "fakes/FakePictures.h"
#include "feed/PictureDeletion.h"
#include "feed/PictureLibrary.h"

// Deleting a library picture: its local copy, and for a picture this installation published, its
// feed record and stored picture, on either backend; a failure says which part remains.
class TestPictureDeletion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Holds the library entry plus the stored object name, which objectExists and the picture
    // pinning need.
    struct Published
    {
        LibraryEntry entry;
        QString objectName;
    };

    // A picture stored and recorded in the feed by the fixture's device, and kept in a library.
    static Published publish(FeedBackendFixture &backend, PictureLibrary &library, const QString &userId)
    {
        // Any failed step returns a default-constructed Published, so the test reports the problem
        // instead of stopping here.
        const auto stored = waitForTask(backend.db().uploadPng(FakePictures::png()));
        if (!stored || !stored.value().downloadUrl)
            return {};
        FeedGeneration record = FeedGeneration::ofStoredPicture(*stored.value().downloadUrl, QStringLiteral("a lighthouse"),
                                                                QStringLiteral("Watercolor"), false);
        // The caller's userId decides the owner, which lets the owner row write a record that
        // belongs to another installation.
        record.userId = userId;
        const auto written = waitForTask(backend.db().addGeneration(record));
        if (!written)
            return {};
        LibraryEntry entry;
        entry.prompt = record.prompt;
        entry.style = QStringLiteral("Watercolor");
        entry.feedUrl = *stored.value().downloadUrl;
        // Deletion later finds the feed record by the name that addGeneration returned.
        entry.feedDocument = written.value();
        entry.published = true;
        const auto added = library.add(entry, FakePictures::png());
        return added ? Published{added.value(), stored.value().objectName} : Published{};
    }

    static bool objectExists(FeedBackendFixture &backend, const QString &name)
    {
        // The Firebase fixture has a fake Storage; the embedded backend keeps stored pictures as
        // files in its picture directory.
        if (backend.storage())
            return backend.storage()->object(name).has_value();
        return QFileInfo::exists(backend.embedded()->pictureDirectory() + QLatin1Char('/') + name);
    }

    // A non-empty folder where a file should be: removing it fails, whoever runs the test.
    static void pinWithFolder(const QString &path)
    {
        // Removing the file first and then creating a folder with a child at its path makes the
        // later delete of that path fail.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path + QStringLiteral("/pinned")));
    }

private slots:
    void deletes_data()
    {
        QTest::addColumn<FeedBackendFixture::Kind>("kind");
        QTest::addColumn<QString>("failing"); // the part made to fail
        QTest::addColumn<int>("code"); // 0: success
        using Kind = FeedBackendFixture::Kind;
        // Each backend gets the same five rows: full success, then one failing part per row with
        // the status code expected for it.
        for (const auto &[name, kind] : {std::pair{"firebase", Kind::Firebase}, std::pair{"embedded", Kind::Embedded}}) {
            QTest::addRow("%s: everything", name) << kind << QString() << 0;
            QTest::addRow("%s: feed document", name) << kind << QStringLiteral("document") << 9702;
            QTest::addRow("%s: stored picture", name) << kind << QStringLiteral("picture") << 9703;
            QTest::addRow("%s: local copy", name) << kind << QStringLiteral("local") << 9701;
            QTest::addRow("%s: another installation's record", name) << kind << QStringLiteral("owner") << 9704;
        }
    }

    void deletes()
    {
        QFETCH(FeedBackendFixture::Kind, kind);
        QFETCH(QString, failing);
        QFETCH(int, code);
        FeedBackendFixture backend(kind);
        // A counter shared by all rows gives each row its own library directory under m_root.
        static int folder = 0;
        const QString directory = m_root.filePath(QString::number(++folder));
        PictureLibrary library(directory);
        // For the owner row, the record is written under an identifier that is not the fixture's
        // device.
        const QString owner = failing == QStringLiteral("owner") ? QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002")
                                                                 : *backend.deviceIdentifier;
        const Published published = publish(backend, library, owner);
        QVERIFY(published.entry.id > 0);

        if (failing == QStringLiteral("document")) {
            if (backend.firestore())
                backend.firestore()->answerDeletesWith(FakeFirestore::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("try later")));
            else
                pinWithFolder(backend.embedded()->databasePath());
        } else if (failing == QStringLiteral("picture")) {
            if (backend.storage())
                backend.storage()->answerDeletesWith(FakeStorage::error(503, QStringLiteral("try later")));
            else
                pinWithFolder(backend.embedded()->pictureDirectory() + QLatin1Char('/') + published.objectName);
        } else if (failing == QStringLiteral("local")) {
            pinWithFolder(library.picturePath(published.entry));
        }

        // PictureDeletion gets the same directory as the library above, so it acts on that
        // library's entries and files.
        const Status deleted = waitForTask(PictureDeletion(backend.db(), directory).remove(published.entry));
        if (code == 0) {
            QVERIFY2(deleted.ok(), qPrintable(deleted.ok() ? QString() : deleted.error().describe()));
        } else {
            QVERIFY(!deleted.ok());
            QCOMPARE(deleted.error().domain(), QStringLiteral("PictureDeletion"));
            QCOMPARE(deleted.error().code(), code);
        }
        // What remains after each outcome: nothing after a success; after a failure, the failed part
        // and everything after it in the order record, stored picture, local copy.
        const bool documentGone = code == 0 || failing == QStringLiteral("picture") || failing == QStringLiteral("local");
        const bool pictureGone = code == 0 || failing == QStringLiteral("local");
        // Skipped on the embedded document row, where the database file was replaced by a folder
        // and cannot be read.
        if (failing != QStringLiteral("document") || backend.firestore())
            QCOMPARE(backend.storedDocuments().isEmpty(), documentGone);
        // Skipped on the embedded picture row, where a folder now stands at the object's path.
        if (failing != QStringLiteral("picture") || backend.storage())
            QCOMPARE(objectExists(backend, published.objectName), !pictureGone);
        // The library entry is gone after a success and after a local-copy failure; after any
        // other failure it remains.
        QCOMPARE(library.entry(published.entry.id).ok(), code != 0 && failing != QStringLiteral("local"));
        if (failing == QStringLiteral("owner") && backend.firestore())
            QVERIFY(backend.firestore()->deletes().isEmpty());
    }

    // A picture that never went to the feed is only taken out of the library: the feed is not asked.
    void aPrivatePictureIsOnlyLocal()
    {
        FeedBackendFixture backend(FeedBackendFixture::Kind::Firebase);
        const QString directory = m_root.filePath(QStringLiteral("private"));
        PictureLibrary library(directory);
        LibraryEntry entry;
        entry.prompt = QStringLiteral("a secret garden");
        entry.style = QStringLiteral("Watercolor");
        const auto added = library.add(entry, FakePictures::png());
        QVERIFY(added.ok());
        const QString file = library.picturePath(added.value());
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(waitForTask(PictureDeletion(backend.db(), directory).remove(added.value())).ok());
        QVERIFY(!library.entry(added.value().id).ok());
        QVERIFY(!QFileInfo::exists(file));
        // Neither fake received any request, so an unpublished picture never reaches the feed or
        // Storage.
        QVERIFY(backend.firestore()->requests().isEmpty());
        QVERIFY(backend.storage()->requests().isEmpty());
    }
};

PIXOVERA_TEST_MAIN(TestPictureDeletion)
#include "tst_picturedeletion.moc"
