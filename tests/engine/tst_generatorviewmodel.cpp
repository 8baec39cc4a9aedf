/*
 * Tests the generator view model end to end against loopback fakes of Together, fal, OpenAI,
 * Firestore and Storage, with analytics sent to a fake Mixpanel. GenerationFixture wires the fakes
 * into a feed store, an image downloader and a GeneratorViewModel, and records every storingEnded
 * outcome. Its run() waits for the final status and then for storing to settle. Routing follows
 * remote config, so a test sets the flags before it calls generate, and cleanup resets them after
 * each test. Analytics starts once for the whole class, and takeEvents returns only the events
 * since its previous call, so tests call it once before acting to drop earlier events.
 */
#include "TaskWait.h"
#include "TestSupport.h"

#include "config/Analytics.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/GeneratorViewModel.h"
#include "engine/StyleCatalogue.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeTogether.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/DeploymentSettings.h"
#include "platform/images/ImageDownloader.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QJsonArray>
#include <QRandomGenerator>

using namespace std::chrono_literals;

// Every service on loopback, a feed store and downloader over them, analytics into a fake.
class GenerationFixture final
{
public:
    // Builds the store, the feed, the downloader and the coordinator in dependency order. The
    // coordinator holds raw pointers to the feed and the downloader, so both must already exist.
    GenerationFixture()
    {
        // Both Firebase clients are pointed at the emulator addresses of the local Firestore and
        // Storage fakes. FirestoreDB shares ownership of this store.
        auto store = std::make_shared<FirebaseFeedStore>(
            FirestoreClient::Config{FirebaseService::forEmulator(firestore.baseUrl()), QStringLiteral("demo-project"),
                                    QStringLiteral("(default)"), {}},
            StorageClient::Config{FirebaseService::forEmulator(storage.baseUrl()), QStringLiteral("demo-bucket"), {}});
        feed = std::make_unique<FirestoreDB>(store);
        // Default downloader options. The only change to its policy is the list of allowed origins
        // added below.
        ImageDownloader::Options options;
        downloader = std::make_unique<ImageDownloader>(options);
        // Adds the origin of each fake that can hand out a picture address to the downloader's
        // allowed origins. Storage is included because the OpenAI route answers with a Storage
        // address, which the coordinator then downloads to store again.
        for (const FakeHttpServer *fake : std::initializer_list<const FakeHttpServer *>{&together, &fal, &openAI, &storage})
            downloader->policy().allowOrigin(fake->baseUrl());

        GeneratorViewModel::Services services;
        services.feed = feed.get();
        services.downloader = downloader.get();
        // The endpoints are given in the order Together, fal, OpenAI, each set to its fake's base
        // address.
        services.endpoints = {together.baseUrl().toString(), fal.baseUrl().toString(), openAI.baseUrl().toString()};
        // The short timeouts and the 10 ms fal poll interval keep each failing case well inside
        // the 10 s status wait in run().
        services.together.requestTimeout = 2s;
        services.fal.pollInterval = 10ms;
        services.fal.timeout = 2s;
        services.openAI.network.requestTimeout = 2s;
        coordinator = std::make_unique<GeneratorViewModel>(services);
        // The coordinator is the connection context, so the lambda is dropped when the coordinator
        // is destroyed. The mid-request teardown test depends on that, because it resets the
        // coordinator while `stored` lives on.
        QObject::connect(coordinator.get(), &GeneratorViewModel::storingEnded, coordinator.get(),
                         [this](const GeneratorViewModel::StoringOutcome &outcome) { stored.append(outcome); });
    }

    // Runs one request to its final status and the end of its storing step, feed writes included.
    GeneratorStatus run(const Pattern &pattern, const QString &prompt)
    {
        // Starts the request without waiting. Status and storing are awaited separately below.
        coordinator->generate(pattern, prompt);
        // Waits up to 10000 ms for the status to leave loading. On a timeout it returns loading, a
        // value no test expects, so the caller's comparison fails.
        if (!QTest::qWaitFor([&] { return coordinator->generatorStatus.value() != GeneratorStatus::loading; }, 10000))
            return GeneratorStatus::loading;
        // storingSettled(10s) gets a slightly longer outer wait of 15000 ms. value_or(false)
        // treats an outer timeout, which gives no value, like a storing step that did not settle.
        if (!tryWaitForTask(coordinator->storingSettled(10s), 15000).value_or(false))
            return GeneratorStatus::loading;
        // Re-reads the status after storing has settled, so the caller sees the final value and
        // not the first one that left loading.
        return coordinator->generatorStatus.value();
    }

    FakeTogether together;
    FakeFal fal;
    FakeOpenAI openAI;
    FakeFirestore firestore;
    FakeStorage storage;
    std::unique_ptr<FirestoreDB> feed;
    std::unique_ptr<ImageDownloader> downloader;
    // The coordinator is declared after the fakes, the feed and the downloader, so it is destroyed
    // before them and never outlives what it points at.
    std::unique_ptr<GeneratorViewModel> coordinator;
    // One entry per storingEnded signal, in the order they arrive. Tests use its size to check
    // that failed requests report no storing.
    QList<GeneratorViewModel::StoringOutcome> stored;
};

// The per-test slots build their own fixture, while the Mixpanel fake and the analytics client
// live for the whole run.
class TestGeneratorViewModel : public QObject
{
    Q_OBJECT

    FakeMixpanel m_mixpanel;

    // Takes the entries by value so the fal key can be added to every set. cleanup() calls it with
    // none, putting the routing flags back to their defaults between tests.
    void setRemote(QHash<QString, QString> entries)
    {
        // The fal fake, like the service, wants key-pair credentials.
        entries.insert(RemoteConfigKeys::falAIAPIKey, QStringLiteral("key-id:key-secret"));
        RemoteConfigManager::shared().config.activate(std::move(entries));
    }

    // The events that reached the fake since the last call, flushed first.
    QList<QJsonObject> takeEvents()
    {
        // Waits up to 5 s for the analytics client to deliver what it has queued, so events from
        // the step just run are present before the fake is read.
        QCoro::waitFor(Analytics::flush(5s));
        return m_mixpanel.appEventsSince(m_seenEvents);
    }
    // Position in the fake's event list that takeEvents() reads from.
    qsizetype m_seenEvents = 0;

    // Shorthand for the fake's helper that extracts an event's property object.
    static QJsonObject properties(const QJsonObject &event) { return FakeMixpanel::properties(event); }

private slots:
    // Runs once before all tests. Analytics is pointed at the Mixpanel fake with a fixed test
    // token, and automatic events are turned off so only app events reach the fake.
    void initTestCase()
    {
        MixpanelClient::Options options;
        options.serverUrl = m_mixpanel.baseUrl();
        options.token = Secret(QStringLiteral("0123456789abcdef0123456789abcdef"));
        options.dataDirectory = DeploymentSettings::dataDirectory();
        options.automaticEvents = false;
        Analytics::start(options);
    }

    // Runs after every test, so a fal or OpenAI flag set by one test does not change the routing
    // of the next.
    void cleanup() { setRemote({}); }

    // A new coordinator starts canceled, shows the default sample, and is in generation mode.
    void freshCoordinator()
    {
        GenerationFixture fixture;
        QCOMPARE(fixture.coordinator->generatorStatus.value(), GeneratorStatus::canceled);
        QCOMPARE(fixture.coordinator->currentGeneration.value(), std::optional<Generation>(Generation::defaultSample()));
        QCOMPARE(fixture.coordinator->generatorMode, GeneratorMode::generation);
    }

    // Positions index StyleCatalogue. An empty flag means the key is left unset. With defaults,
    // positions 1 and 11 go to OpenAI and 0 to Together. Turning fal on moves non-OpenAI styles
    // such as 7 to fal, and OpenAI still wins for 1 when both flags are on.
    void routeChoice_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("openAI");
        QTest::addColumn<QString>("fal");
        QTest::addColumn<QString>("model");
        QTest::newRow("defaults: logo to OpenAI") << 1 << "" << "" << "openai";
        QTest::newRow("defaults: invite to OpenAI") << 11 << "" << "" << "openai";
        QTest::newRow("defaults: Normal to Together") << 0 << "" << "" << "togetherai";
        QTest::newRow("OpenAI off, fal on: invite to fal") << 11 << "false" << "true" << "falai";
        QTest::newRow("OpenAI off: logo to Together") << 1 << "false" << "" << "togetherai";
        QTest::newRow("fal on: tarot to fal") << 7 << "" << "true" << "falai";
        QTest::newRow("fal on, OpenAI on: logo still OpenAI") << 1 << "true" << "true" << "openai";
    }

    void routeChoice()
    {
        QFETCH(int, position);
        QFETCH(QString, openAI);
        QFETCH(QString, fal);
        QFETCH(QString, model);
        QHash<QString, QString> entries;
        if (!openAI.isEmpty())
            entries.insert(RemoteConfigKeys::shouldUseOpenAI, openAI);
        if (!fal.isEmpty())
            entries.insert(RemoteConfigKeys::shouldUseFalAI, fal);
        setRemote(entries);
        // modelName is static and reads remote config when called, so the setRemote just above
        // decides the answer without any fixture.
        QCOMPARE(GeneratorViewModel::modelName(StyleCatalogue::patternAt(position)), model);
    }

    // The Together route, traced from request through the result on screen to storing. It also
    // checks that generate() switches improve mode back to generation.
    void togetherGenerationEndToEnd()
    {
        GenerationFixture fixture;
        // Drops events left over from earlier tests, so the final emptiness check sees only this
        // run.
        takeEvents();
        QObject observer;
        QStringList order;
        // Only generated values are recorded, so the default sample that the coordinator already
        // holds does not add an entry.
        Subscription generations = fixture.coordinator->currentGeneration.subscribe(&observer, [&](const auto &value) {
            if (value && value->generationType == GenerationType::generated)
                order.append(QStringLiteral("generation"));
        });
        Subscription statuses = fixture.coordinator->generatorStatus.subscribe(&observer, [&](const GeneratorStatus &status) {
            if (status == GeneratorStatus::success)
                order.append(QStringLiteral("success"));
        });
        // Set to improve on purpose, so the check after the run shows that the mode is reset.
        fixture.coordinator->generatorMode = GeneratorMode::improve;
        LogCapture log;

        // An empty prompt makes the coordinator send its default prompt, which is checked on the
        // result and on the request the fake received.
        QCOMPARE(fixture.run(StyleCatalogue::patternAt(0), QString()), GeneratorStatus::success);
        QCOMPARE(order, (QStringList{QStringLiteral("generation"), QStringLiteral("success")}));
        QCOMPARE(fixture.coordinator->generatorMode, GeneratorMode::generation);

        // The default prompt is not the default sample's text (which ends "by the ocean").
        const QString defaultPrompt = QStringLiteral("An oil painting of cliffs in Positano overlooking the ocean");
        const Generation result = *fixture.coordinator->currentGeneration.value();
        QCOMPARE(result.prompt, defaultPrompt);
        QCOMPARE(result.model, std::optional<QString>(QStringLiteral("togetherai")));
        QCOMPARE(result.generationType, GenerationType::generated);
        // The Together result is shown from the provider's own address, with no stored image name.
        // Storing happens afterwards, so the screen does not wait for it.
        QVERIFY(!result.imageName);
        QVERIFY(result.imageUrl->toString().startsWith(fixture.together.baseUrl().toString()));
        QCOMPARE(fixture.together.generations().first().json().value(QStringLiteral("prompt")).toString(), defaultPrompt);

        // Stored once: one picture, one feed document with nsfw true for the Normal style.
        QCOMPARE(fixture.storage.objects().size(), 1);
        // The single uploaded object is placed under the generations/ prefix.
        QVERIFY(fixture.storage.objects().first().name.startsWith(QStringLiteral("generations/")));
        QCOMPARE(fixture.firestore.documents().size(), 1);
        const QJsonObject fields = fixture.firestore.documents().first().fields;
        QCOMPARE(fields.value(QStringLiteral("nsfw")).toObject().value(QStringLiteral("booleanValue")).toBool(), true);
        QCOMPARE(fields.value(QStringLiteral("pattern")).toObject().value(QStringLiteral("stringValue")).toString(),
                 QStringLiteral("Normal"));
        QCOMPARE(fields.value(QStringLiteral("prompt")).toObject().value(QStringLiteral("stringValue")).toString(), defaultPrompt);
        // The storing reports the stored copy, the address the feed document carries.
        QCOMPARE(fixture.stored.size(), 1);
        // The outcome pairs the address shown on screen with the stored copy's address, and the
        // feed document's imageUrl must equal that stored address.
        QCOMPARE(fixture.stored.first().resultUrl, *result.imageUrl);
        QVERIFY(fixture.stored.first().stored.ok());
        QCOMPARE(fixture.stored.first().stored.value().toString(),
                 fields.value(QStringLiteral("imageUrl")).toObject().value(QStringLiteral("stringValue")).toString());
        QVERIFY(fixture.stored.first().stored.value().toString().startsWith(fixture.storage.baseUrl().toString()));
        // These three log lines trace the storing steps: starting, downloading the result, and
        // uploading it.
        QVERIFY(log.lines().contains(QStringLiteral("uploading generation")));
        QVERIFY(log.lines().contains(QStringLiteral("downloaded image")));
        QVERIFY(log.lines().contains(QStringLiteral("uploaded image to firebase")));
        QVERIFY(takeEvents().isEmpty()); // the coordinator tracks failures only
    }

    // Position 11 routes to OpenAI. The result already carries a Storage address, so the route
    // stored the picture before answering. The coordinator's own storing then adds a second object
    // and document, and one of the two documents has nsfw true while the other has false.
    void openAIResultIsStoredTwice()
    {
        GenerationFixture fixture;
        QCOMPARE(fixture.run(StyleCatalogue::patternAt(11), QStringLiteral("garden party")), GeneratorStatus::success);
        const Generation result = *fixture.coordinator->currentGeneration.value();
        QCOMPARE(result.model, std::optional<QString>(QStringLiteral("openai")));
        QVERIFY(result.imageUrl->toString().startsWith(fixture.storage.baseUrl().toString()));
        // The style's text is prefixed to the user's prompt with a single space between them.
        QCOMPARE(fixture.openAI.generations().first().json().value(QStringLiteral("prompt")).toString(),
                 QStringLiteral("Create a simple and elegant invitation card. garden party"));

        QCOMPARE(fixture.storage.objects().size(), 2);
        QCOMPARE(fixture.firestore.documents().size(), 2);
        QList<bool> nsfw;
        for (const auto &document : fixture.firestore.documents())
            nsfw.append(document.fields.value(QStringLiteral("nsfw")).toObject().value(QStringLiteral("booleanValue")).toBool());
        std::sort(nsfw.begin(), nsfw.end());
        QCOMPARE(nsfw, (QList<bool>{false, true}));
    }

    // The picture bytes of the answer are shared by several owners while they are decoded; each
    // stored copy must be the whole picture, however large, however many times in a row. A PNG is
    // stored by the OpenAI client as it came; any other picture is stored as PNG.
    void openAIPicturesAreStoredWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("small PNG") << QSize(16, 16) << QByteArray("PNG");
        QTest::newRow("tens of kilobytes of PNG") << QSize(120, 90) << QByteArray("PNG");
        QTest::newRow("JPEG") << QSize(120, 90) << QByteArray("JPEG");
    }
    // Random pixels make the picture hard to compress, so the larger rows give tens of kilobytes.
    // Seeding with the width makes each row repeatable.
    void openAIPicturesAreStoredWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QByteArray, format);
        QImage picture(size, QImage::Format_RGB32);
        QRandomGenerator random(size.width());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, random.generate() | 0xff000000);
        }
        QByteArray answerBytes;
        QBuffer buffer(&answerBytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, format.constData()));
        QImage answered;
        // `answered` is the decoded answer, so for JPEG the comparison is against the lossy decode
        // and not the random source picture.
        QVERIFY(answered.loadFromData(answerBytes));

        GenerationFixture fixture;
        // The same base64 answer is served for every request in this fixture.
        fixture.openAI.answerWith(FakeResponse::json(QJsonObject{
            {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("b64_json"), QString::fromLatin1(answerBytes.toBase64())}}}}}));
        // Three rounds on one fixture, each storing two copies as in the OpenAI test above, gives
        // 3 × 2 = 6 objects.
        for (int round = 0; round < 3; ++round)
            QCOMPARE(fixture.run(StyleCatalogue::patternAt(1), QStringLiteral("a fox")), GeneratorStatus::success);
        QCOMPARE(fixture.storage.objects().size(), 6);
        int storedAsReceived = 0;
        for (const FakeStorage::Object &object : fixture.storage.objects()) {
            // Every stored copy must start with the PNG signature, whatever format the answer came
            // in.
            QVERIFY(object.bytes.startsWith("\x89PNG\r\n\x1a\n"));
            QImage stored;
            QVERIFY(stored.loadFromData(object.bytes, "PNG"));
            // Converting both sides to RGB32 compares pixels only, so a PNG re-encoding of a JPEG
            // still matches the JPEG's decoded pixels.
            QCOMPARE(stored.convertToFormat(QImage::Format_RGB32), answered.convertToFormat(QImage::Format_RGB32));
            storedAsReceived += object.bytes == answerBytes;
        }
        // For PNG, three of the six copies are byte-identical to the answer. For JPEG none are,
        // since every copy is re-encoded.
        QCOMPARE(storedAsReceived, format == "PNG" ? 3 : 0);
    }

    // The fal flag is set before the fixture and the generate call. Position 2 then goes to fal's
    // queue with one submission, and its feed document has nsfw false.
    void falGenerationUsesTheQueue()
    {
        setRemote({{RemoteConfigKeys::shouldUseFalAI, QStringLiteral("true")}});
        GenerationFixture fixture;
        QCOMPARE(fixture.run(StyleCatalogue::patternAt(2), QStringLiteral("a lighthouse")), GeneratorStatus::success);
        QCOMPARE(fixture.coordinator->currentGeneration.value()->model, std::optional<QString>(QStringLiteral("falai")));
        QCOMPARE(fixture.fal.submissions().size(), 1);
        QCOMPARE(fixture.firestore.documents().size(), 1);
        QCOMPARE(fixture.firestore.documents().first().fields.value(QStringLiteral("nsfw")).toObject()
                     .value(QStringLiteral("booleanValue")).toBool(),
                 false);
    }

    // Status is an int column and is compared through int casts. Each fault string is turned into
    // a fake setup in failures(). Only fal's refusal gives contentWarning; OpenAI's refusal is a
    // plain failure.
    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("model");
        QTest::newRow("Together 500") << "together-error" << 0 << int(GeneratorStatus::failed) << "Generation Failed" << "togetherai";
        QTest::newRow("Together without URL") << "together-nourl" << 0 << int(GeneratorStatus::failed) << "Generation Failed" << "togetherai";
        QTest::newRow("fal refusal") << "fal-nsfw" << 0 << int(GeneratorStatus::contentWarning)
                                     << "Generation Failed - Content Warning" << "falai";
        QTest::newRow("fal without images") << "fal-noimages" << 0 << int(GeneratorStatus::failed) << "Generation Failed" << "falai";
        QTest::newRow("OpenAI refusal is no content warning") << "openai-refusal" << 1 << int(GeneratorStatus::failed)
                                                              << "Generation Failed" << "openai";
        QTest::newRow("OpenAI invalid base64") << "openai-base64" << 1 << int(GeneratorStatus::failed) << "Generation Failed" << "openai";
        QTest::newRow("OpenAI PNG cut off") << "openai-cutoff" << 1 << int(GeneratorStatus::failed) << "Generation Failed" << "openai";
        QTest::newRow("OpenAI url instead of picture") << "openai-url" << 11 << int(GeneratorStatus::failed) << "Generation Failed"
                                                       << "openai";
    }

    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(int, position);
        QFETCH(int, status);
        QFETCH(QString, event);
        QFETCH(QString, model);
        // Fal faults need the fal route, so the flag is set before the request. Position 0 then
        // goes to fal instead of Together.
        if (fault.startsWith(QStringLiteral("fal")))
            setRemote({{RemoteConfigKeys::shouldUseFalAI, QStringLiteral("true")}});
        GenerationFixture fixture;
        if (fault == QStringLiteral("together-error"))
            fixture.together.answerWith(FakeTogether::Answer::ErrorStatus);
        else if (fault == QStringLiteral("together-nourl"))
            fixture.together.answerWith(FakeTogether::Answer::NoUrl);
        else if (fault == QStringLiteral("fal-nsfw"))
            fixture.fal.setScenario(FakeFal::Scenario::RefusedAtResult);
        else if (fault == QStringLiteral("fal-noimages"))
            fixture.fal.setScenario(FakeFal::Scenario::NoImages);
        else if (fault == QStringLiteral("openai-refusal"))
            fixture.openAI.setAnswer(FakeOpenAI::Answer::Refusal);
        else if (fault == QStringLiteral("openai-base64"))
            fixture.openAI.setAnswer(FakeOpenAI::Answer::InvalidBase64);
        else if (fault == QStringLiteral("openai-cutoff"))
            fixture.openAI.setAnswer(FakeOpenAI::Answer::CutOffPicture);
        else if (fault == QStringLiteral("openai-url"))
            fixture.openAI.setAnswer(FakeOpenAI::Answer::UrlInsteadOfBase64);
        // Discards earlier events so exactly one failure event can be counted below.
        takeEvents();

        const Pattern pattern = StyleCatalogue::patternAt(position);
        QCOMPARE(int(fixture.run(pattern, QStringLiteral("a quiet harbour"))), status);
        // A failed request leaves the default sample on screen and stores nothing.
        QCOMPARE(fixture.coordinator->currentGeneration.value(), std::optional<Generation>(Generation::defaultSample()));
        QVERIFY(fixture.storage.objects().isEmpty());
        QVERIFY(fixture.firestore.documents().isEmpty());

        // The single event must name the failure kind and carry the style's kind name, the prompt
        // and the route's model.
        const QList<QJsonObject> events = takeEvents();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().value(QStringLiteral("event")).toString(), event);
        const QJsonObject props = properties(events.first());
        QCOMPARE(props.value(QStringLiteral("pattern")).toString(), StyleCatalogue::kindName(pattern));
        QCOMPARE(props.value(QStringLiteral("prompt")).toString(), QStringLiteral("a quiet harbour"));
        QCOMPARE(props.value(QStringLiteral("model")).toString(), model);
    }

    // A 422 from fal whose detail has a lowercase "nsfw" gives failed and not contentWarning, so
    // the content-warning check depends on case.
    void contentWarningTestIsCaseSensitive()
    {
        setRemote({{RemoteConfigKeys::shouldUseFalAI, QStringLiteral("true")}});
        GenerationFixture fixture;
        fixture.fal.answerSubmitWith(FakeResponse::json(
            QJsonObject{{QStringLiteral("detail"), QStringLiteral("nsfw content detected in the prompt")}}, 422));
        QCOMPARE(fixture.run(StyleCatalogue::patternAt(0), QStringLiteral("x")), GeneratorStatus::failed);
    }

    // A refused upload does not change the success on screen. Only a log line records it, and no
    // feed document is written.
    void storingFailureIsOnlyLogged()
    {
        GenerationFixture fixture;
        fixture.storage.answerUploadsWith(FakeStorage::error(403, QStringLiteral("Permission denied.")));
        LogCapture log;
        QCOMPARE(fixture.run(StyleCatalogue::patternAt(2), QStringLiteral("boats")), GeneratorStatus::success);
        QVERIFY(fixture.firestore.documents().isEmpty());
        bool logged = false;
        // Matched by prefix, since the rest of the line carries the storage error's text.
        for (const QString &line : log.lines())
            logged = logged || line.startsWith(QStringLiteral("error uploading image: "));
        QVERIFY(logged);
    }

    // Whoever waits for the storing (the command line, before it exits) learns how it ended: the
    // stored copy's address, or why the picture was not kept. The result on screen stays either way.
    void storingOutcome_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("logged");
        QTest::newRow("kept") << "" << "" << 0 << "created new generation in firebase";
        QTest::newRow("picture not downloadable") << "download" << "GeneratorViewModel" << 9501 << "";
        QTest::newRow("upload refused") << "upload" << "FirebaseStorage" << 403 << "error uploading image:  Permission denied.";
        QTest::newRow("upload without metadata") << "metadata" << "GeneratorViewModel" << 9502 << "could not get metadata";
        QTest::newRow("feed document refused") << "document" << "Firestore" << 403
                                               << "Error writing to Firestore: Missing or insufficient permissions.";
    }

    void storingOutcome()
    {
        QFETCH(QString, fault);
        QFETCH(QString, domain);
        QFETCH(int, code);
        QFETCH(QString, logged);
        GenerationFixture fixture;
        // Together answers with an address on its own fake that serves nothing, so the download
        // step fails.
        if (fault == QStringLiteral("download")) {
            const QString missing = fixture.together.baseUrl().toString() + QStringLiteral("/nowhere/missing.png");
            fixture.together.answerWith(FakeResponse::json(QJsonObject{
                {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("url"), missing}}}}}));
        } else if (fault == QStringLiteral("upload")) {
            fixture.storage.answerUploadsWith(FakeStorage::error(403, QStringLiteral("Permission denied.")));
        } else if (fault == QStringLiteral("metadata")) {
            // A 200 answer in plain text carries no metadata, so the upload cannot name a stored
            // address.
            fixture.storage.answerUploadsWith(FakeResponse::raw("no metadata", 200, "text/plain"));
        } else if (fault == QStringLiteral("document")) {
            fixture.firestore.answerCreatesWith(FakeFirestore::error(403, QStringLiteral("PERMISSION_DENIED"),
                                                                     QStringLiteral("Missing or insufficient permissions.")));
        }
        LogCapture log;
        // Every row still succeeds on screen. Only the storing outcome differs.
        QCOMPARE(fixture.run(StyleCatalogue::patternAt(3), QStringLiteral("a red kite")), GeneratorStatus::success);
        const Generation result = *fixture.coordinator->currentGeneration.value();
        QCOMPARE(fixture.stored.size(), 1);
        const GeneratorViewModel::StoringOutcome outcome = fixture.stored.first();
        QCOMPARE(outcome.resultUrl, *result.imageUrl);
        // ok() must be true exactly for the row that expects no error domain.
        QCOMPARE(outcome.stored.ok(), domain.isEmpty());
        if (!domain.isEmpty()) {
            QCOMPARE(outcome.stored.error().domain(), domain);
            QCOMPARE(outcome.stored.error().code(), code);
        }
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.lines().join(u'\n')));
    }

    // The OpenAI route stores the picture before answering: a failed upload is its failure, a
    // store that names no address leaves it without a picture. Either way the request failed.
    void openAIStoringFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("upload refused") << "upload"
                                        << QStringList{QStringLiteral("error uploading image:  Permission denied."),
                                                       QStringLiteral("failed to generate image Permission denied.")};
        QTest::newRow("no download address") << "metadata" << QStringList{QStringLiteral("could not get metadata")};
    }

    // Position 1 is the logo style on the OpenAI route, whose own storing failure fails the whole
    // request. A refused upload logs two lines, and an upload without metadata logs one.
    void openAIStoringFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, lines);
        GenerationFixture fixture;
        if (fault == QStringLiteral("upload"))
            fixture.storage.answerUploadsWith(FakeStorage::error(403, QStringLiteral("Permission denied.")));
        else
            fixture.storage.answerUploadsWith(FakeResponse::raw("no metadata", 200, "text/plain"));
        takeEvents();
        LogCapture log;

        const Pattern logo = StyleCatalogue::patternAt(1);
        QCOMPARE(fixture.run(logo, QStringLiteral("a fox")), GeneratorStatus::failed);
        QCOMPARE(fixture.coordinator->currentGeneration.value(), std::optional<Generation>(Generation::defaultSample()));
        for (const QString &line : lines)
            QVERIFY2(log.contains(line), qPrintable(log.lines().join(u'\n')));
        // The route's own line comes first, the coordinator's after it.
        if (lines.size() == 2)
            QVERIFY(log.lines().indexOf(lines.at(0)) < log.lines().indexOf(lines.at(1)));
        // The upload-success line may appear only when the upload itself went through and only the
        // metadata was missing.
        QVERIFY(!log.contains(QStringLiteral("uploaded image to firebase")) || fault == QStringLiteral("metadata"));
        QVERIFY(fixture.firestore.documents().isEmpty());
        // A failed request emits no storing outcome, so `stored` stays empty.
        QVERIFY(fixture.stored.isEmpty());

        const QList<QJsonObject> events = takeEvents();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().value(QStringLiteral("event")).toString(), QStringLiteral("Generation Failed"));
        QCOMPARE(properties(events.first()).value(QStringLiteral("model")).toString(), QStringLiteral("openai"));
        QCOMPARE(properties(events.first()).value(QStringLiteral("pattern")).toString(), QStringLiteral("Logo"));
        QCOMPARE(properties(events.first()).value(QStringLiteral("prompt")).toString(), QStringLiteral("a fox"));
    }

    // The fal flag covers only the first generate call and is cleared before the second, so the
    // two overlapping requests take different routes.
    void overlappingRequestsLastToFinishDecides()
    {
        GenerationFixture fixture;
        // The first request goes to fal and ends late without a picture; the second, to Together,
        // succeeds first. The last to finish decides the status; the picture stays.
        setRemote({{RemoteConfigKeys::shouldUseFalAI, QStringLiteral("true")}});
        fixture.fal.setScenario(FakeFal::Scenario::NoImages);
        // Keeps the fal request queued for 20 polls, so it finishes after Together's quick answer.
        fixture.fal.setQueuedPolls(20);
        fixture.coordinator->generate(StyleCatalogue::patternAt(0), QStringLiteral("slow and empty"));
        setRemote({});
        fixture.coordinator->generate(StyleCatalogue::patternAt(0), QStringLiteral("quick"));
        // The status first reaches success from the second request, then becomes failed when the
        // slow first request ends. The later wait depends on that order.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.coordinator->generatorStatus.value(), GeneratorStatus::success, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.coordinator->generatorStatus.value(), GeneratorStatus::failed, 5000);
        // The late failure changes the status but leaves the successful picture on screen.
        QCOMPARE(fixture.coordinator->currentGeneration.value()->prompt, QStringLiteral("quick"));
        QVERIFY(tryWaitForTask(fixture.coordinator->storingSettled(5s), 10000).value_or(false));
        // Only the successful request reached storing, so exactly one outcome is recorded.
        QCOMPARE(fixture.stored.size(), 1);
    }

    // Destroys the coordinator while Together is still delaying its answer by 200 ms.
    void coordinatorMayGoAwayMidRequest()
    {
        GenerationFixture fixture;
        fixture.together.answerWith(FakeTogether::Answer::Slow);
        fixture.together.setSlowDelay(200ms);
        fixture.coordinator->generate(StyleCatalogue::patternAt(0), QStringLiteral("gone"));
        fixture.coordinator.reset();
        // 400 ms is twice the fake's delay, so the answer arrives after the coordinator is gone.
        // The test passes if nothing crashes.
        QTest::qWait(400); // the request ends with nobody to tell; nothing may crash
        QVERIFY(!fixture.coordinator);
    }
};

// Test entry point for this class. The moc include after it supplies the Q_OBJECT code for the
// slots.
PIXOVERA_TEST_MAIN(TestGeneratorViewModel)
#include "tst_generatorviewmodel.moc"
