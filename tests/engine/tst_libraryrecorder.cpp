/*
 * Checks that LibraryRecorder, attached to a GeneratorViewModel, writes each finished generation
 * into a PictureLibrary directory, using fake Together, OpenAI, Firestore and Storage servers.
 * Each test builds its own Services bundle: a FirebaseFeedStore aimed at the fakes behind a
 * FirestoreDB with a fixed device id, an ImageDownloader opened to the fakes and to the OpenAI
 * private folder, and the coordinator that ties them together. Tests call generate on the
 * coordinator, wait for storingSettled and then for the recorder's settled, and only then open a
 * second PictureLibrary on the same directory to read back what was kept. importOnce is called
 * directly against the feed to cover the one-time history import and its retry after a failure.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "engine/LibraryRecorder.h"
#include "engine/OpenAIRoute.h"
#include "engine/StyleCatalogue.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeTogether.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/FirestoreDB.h"
#include "feed/PictureLibrary.h"
#include "platform/firebase/FirestoreValue.h"
#include "platform/images/ImageDownloader.h"

#include <QImage>

using namespace std::chrono_literals;

namespace {

// The feed's device callback always returns this id, so in importsOnce only documents planted with
// it count as this installation's.
const QString kDevice = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");

} // namespace

// The picture library's side of generating: every result is kept there, shared or not, with what
// made it; a private one reaches neither the file store nor the document store; pictures published
// before the library existed come in once.
class TestLibraryRecorder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Members are destroyed in reverse order of declaration, so the coordinator goes first and the
    // fake servers last, and no client outlives the server it talks to.
    struct Services
    {
        FakeTogether together;
        FakeOpenAI openAI;
        FakeFirestore firestore;
        FakeStorage storage;
        std::unique_ptr<FirestoreDB> feed;
        std::unique_ptr<ImageDownloader> downloader;
        std::unique_ptr<GeneratorViewModel> coordinator;

        Services()
        {
            // The Firestore and Storage clients are pointed at the fakes' emulator addresses, so
            // every feed request appears in the fakes' request logs.
            auto store = std::make_shared<FirebaseFeedStore>(
                FirestoreClient::Config{FirebaseService::forEmulator(firestore.baseUrl()), QStringLiteral("demo-project"),
                                        QStringLiteral("(default)"), {}},
                StorageClient::Config{FirebaseService::forEmulator(storage.baseUrl()), QStringLiteral("demo-bucket"), {}});
            // The device callback never returns nullopt, so every write and import here is made on
            // behalf of kDevice.
            feed = std::make_unique<FirestoreDB>(store, [] { return std::optional<QString>(kDevice); });
            downloader = std::make_unique<ImageDownloader>(ImageDownloader::Options());
            // Only these three servers and the private folder are opened to the downloader; the
            // Firestore fake is not in the list.
            for (const FakeHttpServer *fake : std::initializer_list<const FakeHttpServer *>{&together, &openAI, &storage})
                downloader->policy().allowOrigin(fake->baseUrl());
            downloader->policy().allowDirectory(OpenAIRoute::privateFolder());
            GeneratorViewModel::Services services;
            services.feed = feed.get();
            services.downloader = downloader.get();
            // The middle endpoint is left empty. The rows below reach only Together and OpenAI.
            services.endpoints = {together.baseUrl().toString(), QString(), openAI.baseUrl().toString()};
            // Both timeouts are shorter than the 15 s waits in the tests, so a request that stalls
            // fails inside the test and does not hang it.
            services.together.requestTimeout = 5s;
            services.openAI.network.requestTimeout = 5s;
            coordinator = std::make_unique<GeneratorViewModel>(services);
        }
    };

    // The counter is static and shared by every test and data row, so each call returns a new
    // subdirectory (first ".../1", then ".../2") and no two libraries ever share files.
    QString freshDirectory()
    {
        static int folder = 0;
        return m_root.filePath(QString::number(++folder));
    }

private slots:
    // A picture called off while it is being stored is nobody's: the library does not keep it either.
    void aCancelledPictureIsNotKept()
    {
        // Storage answers are held back 2 s, which leaves room for the cancel to arrive while the
        // upload is still in flight.
        Services services;
        const QString directory = freshDirectory();
        LibraryRecorder recorder(*services.coordinator, directory);
        services.storage.delayUploadAnswers(2s);
        services.coordinator->generate(StyleCatalogue::patternAt(0), QStringLiteral("a lighthouse"));
        // The test waits until the upload request has arrived, so the cancel falls in the storing
        // phase and not during generation.
        QTRY_VERIFY_WITH_TIMEOUT(!services.storage.uploads().isEmpty(), 15000);
        QVERIFY(services.coordinator->cancel());
        // Both waits must finish before the library is opened, or the count could be read before
        // the recorder has decided. A wait that times out yields no value, and value_or(false)
        // turns that into a failure.
        QVERIFY(tryWaitForTask(services.coordinator->storingSettled(10s), 15000).value_or(false));
        QVERIFY(tryWaitForTask(recorder.settled(10s), 15000).value_or(false));
        PictureLibrary library(directory);
        const Result<int> kept = library.count();
        QVERIFY(kept.ok());
        QCOMPARE(kept.value(), 0);
    }

    // Position 0 goes to Together and position 1 to OpenAI. The rows cover all three shapes and
    // both share settings.
    void recordsEveryResult_data()
    {
        QTest::addColumn<int>("position"); // 0: Normal on Together; 1: Logo on OpenAI
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("share");
        QTest::newRow("together, square, shared") << 0 << "together" << "square" << true;
        QTest::newRow("together, portrait, shared") << 0 << "together" << "portrait" << true;
        QTest::newRow("together, landscape, private") << 0 << "together" << "landscape" << false;
        QTest::newRow("openai, landscape, shared") << 1 << "openai" << "landscape" << true;
        QTest::newRow("openai, portrait, private") << 1 << "openai" << "portrait" << false;
    }

    void recordsEveryResult()
    {
        QFETCH(int, position);
        QFETCH(QString, route);
        QFETCH(QString, shape);
        QFETCH(bool, share);
        Services services;
        const QString directory = freshDirectory();
        LibraryRecorder recorder(*services.coordinator, directory);
        // The choices are set before generate so that this one generation uses the row's shape and
        // share flag.
        services.coordinator->setChoices(GenerationChoices{*PictureShapes::fromName(shape), share});
        const Pattern pattern = StyleCatalogue::patternAt(position);

        services.coordinator->generate(pattern, QStringLiteral("a lighthouse"));
        // The test waits for the status to leave loading and then requires success, so a failed
        // generation is reported as such and not as a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(services.coordinator->generatorStatus.value() != GeneratorStatus::loading, 15000);
        QCOMPARE(services.coordinator->generatorStatus.value(), GeneratorStatus::success);
        QVERIFY(tryWaitForTask(services.coordinator->storingSettled(10s), 15000).value_or(false));
        QVERIFY(tryWaitForTask(recorder.settled(10s), 15000).value_or(false));

        // The shape reached the service's request.
        const QJsonObject body = route == QStringLiteral("openai") ? services.openAI.generations().last().json()
                                                                  : services.together.generations().last().json();
        // OpenAI is sent a size string: portrait expects 1024x1536, and the only other OpenAI row,
        // landscape, expects 1536x1024.
        if (route == QStringLiteral("openai")) {
            QCOMPARE(body.value(QStringLiteral("size")).toString(),
                     shape == QStringLiteral("portrait") ? QStringLiteral("1024x1536") : QStringLiteral("1536x1024"));
        } else {
            // For Together only the order of the two numbers is checked. For square both
            // comparisons must be false, which forces width equal to height.
            const int width = body.value(QStringLiteral("width")).toInt();
            const int height = body.value(QStringLiteral("height")).toInt();
            QCOMPARE(width < height, shape == QStringLiteral("portrait"));
            QCOMPARE(width > height, shape == QStringLiteral("landscape"));
        }

        PictureLibrary library(directory);
        const auto entries = library.list(LibraryQuery());
        QVERIFY(entries.ok());
        // Exactly one entry must exist whether or not the picture was shared: the library keeps
        // private results too.
        QCOMPARE(entries.value().size(), 1);
        const LibraryEntry entry = entries.value().first();
        QCOMPARE(entry.prompt, QStringLiteral("a lighthouse"));
        QCOMPARE(entry.style, StyleCatalogue::kindName(pattern));
        QCOMPARE(entry.route, route);
        QCOMPARE(entry.model, route == QStringLiteral("openai") ? QStringLiteral("gpt-image-1.5") : QString::fromLatin1(TogetherRoute::kModel));
        QCOMPARE(entry.shape, shape);
        QCOMPARE(entry.published, share);
        // The stored file must load as an image, not merely exist.
        QVERIFY(!QImage(library.picturePath(entry)).isNull());

        // For a private picture, not a single request may reach the storage or Firestore fakes,
        // even on the OpenAI route.
        if (!share) {
            // Nothing at all went to the feed's services.
            QCOMPARE(services.storage.requests().size(), 0);
            QCOMPARE(services.firestore.requests().size(), 0);
            QVERIFY(entry.feedDocument.isEmpty());
            QVERIFY(entry.feedUrl.isEmpty());
            QCOMPARE(services.coordinator->currentGeneration.value()->shared, false);
            return;
        }
        // The coordinator's own record (the OpenAI route records one more of its own).
        const QList<FakeFirestore::Document> documents = services.firestore.documents();
        QVERIFY(!documents.isEmpty());
        const FakeFirestore::Document last = documents.last();
        // The library stores the document as a path, "generations/" followed by the id the fake
        // assigned.
        QCOMPARE(entry.feedDocument, QStringLiteral("generations/") + last.id);
        QCOMPARE(entry.feedUrl.toString(), FirestoreValue::toString(last.fields.value(QStringLiteral("imageUrl"))).value_or(QString()));
        // A square document is what it always was; another shape is one more field.
        if (shape == QStringLiteral("square"))
            QVERIFY(!last.fields.contains(QStringLiteral("shape")));
        else
            QCOMPARE(last.fields.value(QStringLiteral("shape")).toObject(), (QJsonObject{{QStringLiteral("stringValue"), shape}}));
    }

    // The pictures this installation published before the library existed come in once; another
    // installation's never; a second start asks the feed nothing.
    void importsOnce()
    {
        Services services;
        // Each planted document gets its imageUrl and createdAt from second, so the four are
        // distinct and their order in time follows second: 1 is the oldest and 4 the newest.
        const auto plant = [&](const QString &prompt, const QString &user, qint64 second, const QString &shape) {
            QJsonObject fields{{QStringLiteral("imageUrl"), FirestoreValue::string(QStringLiteral("https://example.com/%1.png").arg(second))},
                               {QStringLiteral("prompt"), FirestoreValue::string(prompt)},
                               {QStringLiteral("pattern"), FirestoreValue::string(QStringLiteral("Watercolor"))},
                               {QStringLiteral("createdAt"), *FirestoreValue::timestamp(QDateTime::fromSecsSinceEpoch(1700000000 + second, Qt::UTC))},
                               {QStringLiteral("userId"), FirestoreValue::string(user)},
                               {QStringLiteral("nsfw"), FirestoreValue::boolean(false)}};
            if (!shape.isEmpty())
                fields.insert(QStringLiteral("shape"), FirestoreValue::string(shape));
            return services.firestore.insert(QStringLiteral("generations"), fields);
        };
        // Four documents are planted: three by kDevice and one by another user. Importing must
        // therefore count 3.
        const QString older = plant(QStringLiteral("an old harbour"), kDevice, 1, QString());
        plant(QStringLiteral("someone else's"), QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002"), 2, QString());
        const QString newer = plant(QStringLiteral("a new bridge"), kDevice, 3, QStringLiteral("portrait"));
        plant(QStringLiteral("an unknown shape"), kDevice, 4, QStringLiteral("hexagon"));

        const QString directory = freshDirectory();
        {
            LibraryRecorder recorder(*services.coordinator, directory);
            const auto imported = tryWaitForTask(recorder.importOnce(*services.feed), 15000);
            QVERIFY(imported && imported->ok());
            QCOMPARE(imported->value(), 3);
        }
        PictureLibrary library(directory);
        const auto entries = library.list(LibraryQuery());
        QVERIFY(entries.ok());
        QStringList seen;
        for (const LibraryEntry &entry : entries.value())
            seen.append(entry.prompt + QLatin1Char('|') + entry.style + QLatin1Char('|') + entry.shape + QLatin1Char('|')
                        + entry.feedDocument + QLatin1Char('|') + QString::number(entry.published));
        // The list comes back newest first: "an unknown shape" (second 4), then the bridge (3),
        // then the harbour (1). The harbour had no shape field, so it reads as square, and every
        // imported entry is published.
        QCOMPARE(seen.mid(1), (QStringList{QStringLiteral("a new bridge|Watercolor|portrait|generations/") + newer + QStringLiteral("|1"),
                                           QStringLiteral("an old harbour|Watercolor|square|generations/") + older + QStringLiteral("|1")}));
        // Only the prefix is compared because this document's id was not kept. Its unknown
        // "hexagon" shape is read as square.
        QVERIFY(seen.first().startsWith(QStringLiteral("an unknown shape|Watercolor|square|")));

        // The query count is recorded first, so the test can show that a second recorder on the
        // same directory sends no query at all and adds nothing.
        const qsizetype queries = services.firestore.queries().size();
        LibraryRecorder again(*services.coordinator, directory);
        const auto second = tryWaitForTask(again.importOnce(*services.feed), 15000);
        QVERIFY(second && second->ok());
        QCOMPARE(second->value(), 0);
        QCOMPARE(services.firestore.queries().size(), queries);
        QCOMPARE(library.list(LibraryQuery()).value().size(), 3);
    }

    // An import that could not read the feed is tried again on the next start.
    void aFailedImportIsTriedAgain()
    {
        Services services;
        // Every query is answered with a 503 error, so the first import must come back not ok.
        services.firestore.answerQueriesWith(FakeFirestore::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("try later"), true));
        const QString directory = freshDirectory();
        LibraryRecorder recorder(*services.coordinator, directory);
        const auto failed = tryWaitForTask(recorder.importOnce(*services.feed), 15000);
        QVERIFY(failed && !failed->ok());
        // Passing nullopt restores the fake's normal answers before the retry.
        services.firestore.answerQueriesWith(std::nullopt);
        const auto retried = tryWaitForTask(recorder.importOnce(*services.feed), 15000);
        QVERIFY(retried && retried->ok());
        QVERIFY(!services.firestore.queries().isEmpty());
        // After the successful retry, the library reports the importOwnHistory step as done.
        QCOMPARE(PictureLibrary(directory).hasDone(QStringLiteral("importOwnHistory")).value(), true);
    }
};

PIXOVERA_TEST_MAIN(TestLibraryRecorder)
#include "tst_libraryrecorder.moc"
