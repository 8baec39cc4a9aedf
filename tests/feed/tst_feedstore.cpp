/*
 * Tests the feed behaviour both backends share, Firebase and embedded, by running each slot once
 * per backend kind. FeedBackendFixture builds a FirestoreDB over the chosen backend and lets a
 * test plant raw documents directly. It can also make queries, uploads or writes fail, and gives
 * storage() or embedded() for checks that depend on the backend. Reads go through FirestoreDB's
 * callback feeds, recorded in a FeedAnswer and waited for with QTRY_COMPARE, or through its task
 * calls waited for with waitForTask. Logged messages are checked with LogCapture, which must exist
 * before the call whose lines it should see.
 */
#include "TestSupport.h"

#include "FeedBackendFixture.h"

#include <QBuffer>
#include <QRegularExpression>

#include <algorithm>
#include <random>

using Kind = FeedBackendFixture::Kind;

namespace {

// Records what a feed completion handed over; calls counts invocations so a test can wait for
// exactly one.
struct FeedAnswer
{
    int calls = 0;
    std::optional<QList<FeedGeneration>> generations;
    std::optional<Error> error;
};

// The completion captures the answer by reference, so the answer must outlive the call; each test
// keeps it on the stack and waits for the call before returning.
FirestoreDB::FeedCompletion recordInto(FeedAnswer &answer)
{
    return [&answer](std::optional<QList<FeedGeneration>> generations, std::optional<Error> error) {
        ++answer.calls;
        answer.generations = std::move(generations);
        answer.error = std::move(error);
    };
}

// A filled picture with a diagonal of changing colours, so decoded copies are compared by real
// content; for x = 35 the pixel goes at y = 5 with red 210 and green 45.
QImage picture(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < 40; ++x)
        image.setPixel(x, x % 30, qRgb(x * 6, 255 - x * 6, 90));
    return image;
}

} // namespace

// The behaviour both feed store backends share: written once, run against each.
class TestFeedStore : public QObject
{
    Q_OBJECT

private slots:
    void globalFeedIsTheTenNewestInOrder_data() { FeedBackendFixture::addRows(); }
    // Planted in shuffled order, the global feed must still return the ten newest, sorted newest
    // first.
    void globalFeedIsTheTenNewestInOrder()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        // Indices 0 to 24 are shuffled with a fixed seed, so the insertion order differs from the
        // creation order yet stays the same on every run.
        QList<int> order(25);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int index : order)
            backend.plant(feedFields(QStringLiteral("prompt %1").arg(index), minute(index), QStringLiteral("U%1").arg(index % 3)));

        FeedAnswer answer;
        backend.db().globalFeed(recordInto(answer));
        QTRY_COMPARE(answer.calls, 1);
        QVERIFY(!answer.error);
        QStringList expected;
        // With minutes 0 to 24, the ten newest are 24 down to 15.
        for (int index = 24; index >= 15; --index)
            expected.append(QStringLiteral("prompt %1").arg(index));
        QCOMPARE(prompts(*answer.generations), expected);
        // The first entry carries the newest creation time unchanged.
        QCOMPARE(answer.generations->first().createdAt, minute(24));
    }

    void ownHistoryIsFilteredByDevice_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("hasIdentifier");
        QTest::addColumn<QStringList>("expected");
        // Each backend gets one row with the device identifier and one without it.
        for (auto [name, kind] : {std::pair{"firebase", Kind::Firebase}, std::pair{"embedded", Kind::Embedded}}) {
            QTest::addRow("%s, device identifier", name) << kind << true << QStringList{QStringLiteral("mine 3"), QStringLiteral("mine 2"), QStringLiteral("mine 1")};
            // Without an identifier the history is that of the empty text.
            QTest::addRow("%s, no identifier", name) << kind << false << QStringList{QStringLiteral("anonymous")};
        }
    }
    void ownHistoryIsFilteredByDevice()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, hasIdentifier);
        QFETCH(QStringList, expected);
        FeedBackendFixture backend(kind);
        // The fixture starts with a device identifier; it is dereferenced before any row can reset
        // it.
        const QString me = *backend.deviceIdentifier;
        backend.plant(feedFields(QStringLiteral("mine 1"), minute(1), me));
        backend.plant(feedFields(QStringLiteral("theirs"), minute(2), QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002")));
        backend.plant(feedFields(QStringLiteral("mine 3"), minute(5), me));
        // The anonymous document has an empty user id at minute 4.
        backend.plant(feedFields(QStringLiteral("anonymous"), minute(4), QString()));
        backend.plant(feedFields(QStringLiteral("mine 2"), minute(3), me));
        // Looks like a filter to a store that pasted texts into its queries.
        backend.plant(feedFields(QStringLiteral("injected"), minute(6), QStringLiteral("' OR '1'='1")));
        // Reset only after planting, so userFeed runs without an identifier and matches the empty
        // user id, giving just "anonymous".
        if (!hasIdentifier)
            backend.deviceIdentifier.reset();

        FeedAnswer answer;
        backend.db().userFeed(recordInto(answer));
        QTRY_COMPARE(answer.calls, 1);
        QVERIFY(!answer.error);
        // With the identifier, the three own documents come back newest first: minute 5, then 3,
        // then 1; "theirs" and "injected" are left out.
        QCOMPARE(prompts(*answer.generations), expected);
    }

    void documentsDecodeOrAreSkipped_data() { FeedBackendFixture::addRows(); }
    // Documents that fail to decode are dropped from the feed without turning the whole query into
    // an error.
    void documentsDecodeOrAreSkipped()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        // One planted document lacks the optional fields, one has a null region, and three break a
        // rule: createdAt as text, no prompt, and nsfw as text.
        QJsonObject withoutOptionals = feedFields(QStringLiteral("no region"), minute(1), QStringLiteral("U"));
        withoutOptionals.remove(QStringLiteral("region"));
        withoutOptionals.remove(QStringLiteral("nsfw"));
        backend.plant(withoutOptionals);
        QJsonObject nullRegion = feedFields(QStringLiteral("null region"), minute(2), QStringLiteral("U"));
        nullRegion.insert(QStringLiteral("region"), FirestoreValue::null());
        backend.plant(nullRegion);
        QJsonObject textDate = feedFields(QStringLiteral("text date"), minute(3), QStringLiteral("U"));
        textDate.insert(QStringLiteral("createdAt"), FirestoreValue::string(QStringLiteral("2024-05-01T12:03:00Z")));
        backend.plant(textDate);
        QJsonObject noPrompt = feedFields(QStringLiteral("no prompt"), minute(4), QStringLiteral("U"));
        noPrompt.remove(QStringLiteral("prompt"));
        backend.plant(noPrompt);
        QJsonObject textFlag = feedFields(QStringLiteral("text flag"), minute(5), QStringLiteral("U"));
        textFlag.insert(QStringLiteral("nsfw"), FirestoreValue::string(QStringLiteral("true")));
        backend.plant(textFlag);
        backend.plant(feedFields(QStringLiteral("complete"), minute(6), QStringLiteral("U")));

        FeedAnswer answer;
        backend.db().globalFeed(recordInto(answer));
        QTRY_COMPARE(answer.calls, 1);
        QVERIFY(!answer.error);
        // Only the three decodable documents remain, newest first: minute 6, then 2, then 1.
        QCOMPARE(prompts(*answer.generations),
                 (QStringList{QStringLiteral("complete"), QStringLiteral("null region"), QStringLiteral("no region")}));
        const FeedGeneration &complete = answer.generations->at(0);
        // The complete document keeps the region US and the nsfw false that feedFields writes.
        QCOMPARE(complete.region, std::optional<QString>(QStringLiteral("US")));
        QCOMPARE(complete.nsfw, std::optional<bool>(false));
        QCOMPARE(answer.generations->at(1).region, std::nullopt);
        QCOMPARE(answer.generations->at(2).region, std::nullopt);
        QCOMPARE(answer.generations->at(2).nsfw, std::nullopt);
    }

    void createdRecordsReadBack_data() { FeedBackendFixture::addRows(); }
    // createGeneration returns nothing, so the stored result is polled for; both records are then
    // read back through the global feed.
    void createdRecordsReadBack()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        LogCapture log;
        // minute(1) plus 123 ms keeps milliseconds in play, and the record sets every optional
        // field.
        const FeedGeneration full{QStringLiteral("https://example.com/a.png"), QStringLiteral("A lighthouse"),
                                  QStringLiteral("Watercolor"), minute(1).addMSecs(123), QStringLiteral("DEVICE"),
                                  QStringLiteral("GB"), true};
        // The bare record has an empty device and no optional fields.
        const FeedGeneration bare{QStringLiteral("https://example.com/b.png"), QStringLiteral("A harbour"),
                                  QStringLiteral("Normal"), minute(2), QString(), std::nullopt, std::nullopt};
        backend.db().createGeneration(full);
        backend.db().createGeneration(bare);
        // Each call logs its line at once with the same text on both backends.
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("created new generation in firebase"),
                                           QStringLiteral("created new generation in firebase")}));

        // Writes finish later, so the test waits until both documents are stored.
        QTRY_COMPARE(backend.storedDocuments().size(), 2);
        const QList<QJsonObject> stored = backend.storedDocuments();
        // Absent optional fields are left out, not written as null.
        QCOMPARE(QStringList(stored.at(0).keys()), (QStringList{QStringLiteral("createdAt"), QStringLiteral("imageUrl"),
                                                             QStringLiteral("pattern"), QStringLiteral("prompt"),
                                                             QStringLiteral("userId")}));
        // minute(1) plus 123 ms is stored as 2024-05-01T12:01:00.123Z, so minute(n) is 12:0n on
        // that day in UTC.
        QCOMPARE(stored.at(1).value(QStringLiteral("createdAt")).toObject().value(QStringLiteral("timestampValue")).toString(),
                 QStringLiteral("2024-05-01T12:01:00.123Z"));
        QCOMPARE(stored.at(1).value(QStringLiteral("nsfw")), QJsonValue(QJsonObject{{QStringLiteral("booleanValue"), true}}));

        FeedAnswer answer;
        backend.db().globalFeed(recordInto(answer));
        QTRY_COMPARE(answer.calls, 1);
        // The feed returns bare (minute 2) before full (minute 1), equal in every field,
        // milliseconds and unset optionals included.
        QCOMPARE(*answer.generations, (QList<FeedGeneration>{bare, full}));
    }

    void uploadsMakeNewObjectsEachTime_data() { FeedBackendFixture::addRows(); }
    // Uploading the same picture twice gives two distinct objects and URLs, each of which loads
    // back the picture.
    void uploadsMakeNewObjectsEachTime()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        const QImage image = picture(Qt::darkCyan);
        QList<QUrl> urls;
        for (int i = 0; i < 2; ++i) {
            const auto uploaded = waitForTask(backend.db().uploadImage(image));
            QVERIFY2(uploaded, qPrintable(uploaded ? QString() : uploaded.error().describe()));
            QVERIFY(uploaded.value());
            urls.append(*uploaded.value());
        }
        QCOMPARE(urls.size(), 2);
        QVERIFY(urls.at(0) != urls.at(1));
        // The object name is generations/ and an uppercase UUID; the slash may be percent-encoded
        // in the URL, and a query string may follow.
        static const QRegularExpression name(QStringLiteral("generations(/|%2F)[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}($|\\?)"));
        for (const QUrl &url : std::as_const(urls)) {
            QVERIFY2(name.match(url.toString(QUrl::FullyEncoded)).hasMatch(), qPrintable(url.toString()));
            // The stored object is the picture, as PNG, and the URL loads it.
            const auto loaded = waitForTask(backend.downloader().load(url));
            QVERIFY(loaded);
            // The loaded picture is converted because decoding may give another format than RGB32.
            QCOMPARE(loaded->convertToFormat(QImage::Format_RGB32), image);
        }
        // When the fixture has a storage() object, the backend's uploads are kept there and can be
        // inspected; they start with the PNG signature.
        if (backend.storage()) {
            QCOMPARE(backend.storage()->objects().size(), 2);
            QVERIFY(backend.storage()->objects().first().bytes.startsWith("\x89PNG\r\n\x1a\n"));
        }
    }

    // PNG bytes are stored as they are; a stored picture can be taken back, and taking back one
    // that is gone already is no error.
    void storedPngIsKeptAsItCameAndCanBeRemoved_data() { FeedBackendFixture::addRows(); }
    void storedPngIsKeptAsItCameAndCanBeRemoved()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded to PNG here, so the stored bytes can be compared with exactly
        // what was sent.
        QVERIFY(picture(Qt::magenta).save(&buffer, "PNG", 0));
        const auto stored = waitForTask(backend.db().uploadPng(png));
        QVERIFY2(stored.ok(), qPrintable(stored.ok() ? QString() : stored.error().describe()));
        QVERIFY(stored.value().downloadUrl);
        const QUrl url = *stored.value().downloadUrl;
        // Reads the stored bytes from storage() when present, otherwise from the local file behind
        // the URL; nullopt means the object is gone.
        const auto storedBytes = [&]() -> std::optional<QByteArray> {
            if (backend.storage()) {
                const auto object = backend.storage()->object(stored.value().objectName);
                return object ? std::optional<QByteArray>(object->bytes) : std::nullopt;
            }
            QFile file(url.toLocalFile());
            return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
        };
        // uploadPng keeps the bytes exactly, with no decoding or re-encoding.
        QCOMPARE(storedBytes(), std::optional<QByteArray>(png));

        // The second round removes an object that is already gone and must still succeed.
        for (int round = 0; round < 2; ++round) {
            const Status removed = waitForTask(backend.db().removePicture(stored.value().objectName));
            QVERIFY2(removed.ok(), qPrintable(removed.ok() ? QString() : removed.error().describe()));
            QCOMPARE(storedBytes(), std::nullopt);
        }
    }

    void feedPicturesLoadOnlyFromTheStore_data() { FeedBackendFixture::addRows(); }
    // A feed entry whose URL came from an upload loads, while one pointing at a file outside the
    // store does not; both entries still appear in the feed.
    void feedPicturesLoadOnlyFromTheStore()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        const auto stored = waitForTask(backend.db().uploadImage(picture(Qt::yellow)));
        QVERIFY(stored.ok() && stored.value());
        QJsonObject ours = feedFields(QStringLiteral("ours"), minute(2), QStringLiteral("U"));
        // The upload URL goes into the document in its fully encoded text form.
        ours.insert(QStringLiteral("imageUrl"), FirestoreValue::string(stored.value()->toString(QUrl::FullyEncoded)));
        backend.plant(ours);
        QJsonObject hostile = feedFields(QStringLiteral("hostile"), minute(1), QStringLiteral("U"));
        hostile.insert(QStringLiteral("imageUrl"), FirestoreValue::string(QStringLiteral("file:///etc/passwd")));
        backend.plant(hostile);

        const auto feed = waitForTask(backend.db().globalFeed());
        QVERIFY(feed.ok());
        // "ours" at minute 2 comes before "hostile" at minute 1.
        QCOMPARE(prompts(feed.value()), (QStringList{QStringLiteral("ours"), QStringLiteral("hostile")}));
        QVERIFY(waitForTask(backend.downloader().load(QUrl(feed.value().at(0).imageUrl))));
        QVERIFY(!waitForTask(backend.downloader().load(QUrl(feed.value().at(1).imageUrl))));
    }

    void failuresAreLoggedAndHandedOver_data() { FeedBackendFixture::addRows(); }
    // With queries broken, each feed hands over no generations and an error, and logs "error
    // getting posts: " followed by the error's description.
    void failuresAreLoggedAndHandedOver()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        // A planted document shows that the failure comes from breakQueries rather than from an
        // empty feed.
        backend.plant(feedFields(QStringLiteral("one"), minute(1), *backend.deviceIdentifier));
        backend.breakQueries();
        backend.breakUploads();
        LogCapture log;

        for (bool global : {true, false}) {
            FeedAnswer answer;
            if (global)
                backend.db().globalFeed(recordInto(answer));
            else
                backend.db().userFeed(recordInto(answer));
            // The completion is called exactly once per request, even on failure.
            QTRY_COMPARE(answer.calls, 1);
            QVERIFY(!answer.generations);
            QVERIFY(answer.error);
            QVERIFY(log.contains(QStringLiteral("error getting posts: ") + answer.error->describe()));
        }

        // With uploads broken, uploadImage fails too.
        const auto uploaded = waitForTask(backend.db().uploadImage(picture(Qt::red)));
        QVERIFY(!uploaded);
    }

    // Over 4096 × 4096 pixels a picture is refused before it is converted, encoded or sent.
    void picturesOverThePixelLimitAreNotStored_data() { FeedBackendFixture::addRows(); }
    // A picture one column over the 4096 by 4096 limit is refused as FirestoreDB PictureTooLarge,
    // and nothing reaches the backend.
    void picturesOverThePixelLimitAreNotStored()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        // Grayscale8 keeps the oversized picture small in memory.
        QImage large(4097, 4096, QImage::Format_Grayscale8);
        large.fill(Qt::gray);
        const auto uploaded = waitForTask(backend.db().uploadImage(large));
        QVERIFY(!uploaded.ok());
        QCOMPARE(uploaded.error().domain(), QStringLiteral("FirestoreDB"));
        QCOMPARE(uploaded.error().code(), int(FirestoreDB::PictureTooLarge));
        // For a storage() backend no upload is recorded; otherwise the embedded picture folder
        // holds no files or folders.
        if (backend.storage())
            QVERIFY(backend.storage()->uploads().isEmpty());
        else
            QVERIFY(QDir(backend.embedded()->pictureDirectory()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    void failedWritesAreLogged_data() { FeedBackendFixture::addRows(); }
    // With writes broken, createGeneration still logs success at once, and the failure is logged
    // later as a second line.
    void failedWritesAreLogged()
    {
        QFETCH(Kind, kind);
        FeedBackendFixture backend(kind);
        backend.breakWrites();
        LogCapture log;
        backend.db().createGeneration(FeedGeneration{QStringLiteral("https://example.com/c.png"), QStringLiteral("p"),
                                                     QStringLiteral("Normal"), minute(1), QStringLiteral("D"),
                                                     std::nullopt, false});
        QCOMPARE(log.lines().value(0), QStringLiteral("created new generation in firebase"));
        // Reported as created at once, as callers expect; the failure arrives after it.
        QTRY_COMPARE(log.lines().size(), 2);
        QVERIFY(log.lines().at(1).startsWith(QStringLiteral("Error writing to Firestore: ")));

        // A record that cannot be encoded is never sent.
        backend.db().createGeneration(FeedGeneration{QStringLiteral("x"), QStringLiteral("p"), QStringLiteral("Normal"),
                                                     QDateTime(), QStringLiteral("D"), std::nullopt, false});
        QCOMPARE(log.lines().value(2), QStringLiteral("Error writing to Firestore: The creation date is not a valid date."));
        // After a short wait there is still no fourth line, so nothing was sent that could fail
        // later.
        QTest::qWait(50);
        QCOMPARE(log.lines().size(), 3);
    }
};

PIXOVERA_TEST_MAIN(TestFeedStore)
#include "tst_feedstore.moc"
