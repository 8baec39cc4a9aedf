/*
 * Exercises ImageDownloader against a local PictureServer that serves repeatable pictures and
 * counts the requests to each path. Each test takes a downloader built from options(), which gives
 * it its own disk cache folder. The test allows the server's origin through policy(), then loads
 * or fetches URLs. It checks decoded images, memory and disk caching, request counts,
 * cancellation, refusal of addresses and redirects, and the code and text of each failure. load()
 * returns an ImageLoad, awaited with waitForTask or answered through a context and callback;
 * fetch() yields a Result<QImage> that carries the error.
 */
#include "TestSupport.h"
#include "TaskWait.h"

#include "fakes/FakeHttpServer.h"
#include "fakes/FakePictures.h"
#include "platform/images/ImageDownloader.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// The same seed always gives the same pixels, so a downloaded image can be compared with
// picture(n) made again locally. The top byte is set so every pixel is fully opaque.
QImage picture(int seed, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    }
    return image;
}

// Adds up the sizes of plain files in every subfolder; directories themselves add nothing.
qint64 folderSize(const QString &path)
{
    qint64 total = 0;
    QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

// Pictures by number at /img/<n>.png, answered as a storage service would; any answer can be
// replaced. Counts the requests for each path.
class PictureServer final : public FakeHttpServer
{
public:
    PictureServer()
    {
        // The number comes from dropping the five characters of "/img/" and cutting at the first
        // dot: "/img/12.png" gives "12", then 12.
        on("GET", QStringLiteral("/img/(\\d+)\\.png"), [this](const RecordedRequest &request) {
            // When override is set, every picture path gets that answer whatever its number.
            if (override)
                return *override;
            const int number = request.path.mid(5).section(QLatin1Char('.'), 0, 0).toInt();
            // max-age=0 makes each default answer stale at once, yet
            // diskCacheOutlivesTheDownloader still expects a single request.
            return FakeResponse::raw(FakePictures::encoded(picture(number), "PNG"), 200, "image/png")
                .withHeader("Cache-Control", "private, max-age=0")
                .after(delay);
        });
    }
    QUrl url(int number) const { return baseUrl().resolved(QUrl(QStringLiteral("/img/%1.png").arg(number))); }
    // requestsTo takes a pattern, so the dot is escaped here, while url() writes a literal dot.
    qsizetype count(int number) const { return requestsTo(QStringLiteral("/img/%1\\.png").arg(number)).size(); }

    std::optional<FakeResponse> override;
    // Applied to default answers only; an override is returned without it.
    std::chrono::milliseconds delay{0};
};

} // namespace

class TestImageDownloader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_cacheRoot;
    int m_cacheNumber = 0;

    // Each call makes a new numbered folder, so no two calls share a disk cache. A test that needs
    // one cache across downloaders calls it once and reuses the result. The short timeouts let
    // hanging answers fail within seconds.
    ImageDownloader::Options options()
    {
        ImageDownloader::Options options;
        options.diskCacheDirectory = m_cacheRoot.filePath(QString::number(++m_cacheNumber));
        options.idleTimeout = 500ms;
        options.totalTimeout = 2s;
        return options;
    }

private slots:
    void loadsOncePerUrlThenFromMemory()
    {
        PictureServer server;
        ImageDownloader downloader(options());
        // allowOrigin reports success, and here it accepts the loopback server's origin.
        QVERIFY(downloader.policy().allowOrigin(server.baseUrl()));
        const auto first = waitForTask(downloader.load(server.url(1)));
        QVERIFY(first);
        QCOMPARE(*first, picture(1));
        QVERIFY(downloader.cachedImage(server.url(1)));
        // Asking again at another priority is still served from memory, so the server sees one
        // request.
        const auto second = waitForTask(downloader.load(server.url(1), ImagePriority::High));
        QCOMPARE(*second, picture(1));
        QCOMPARE(server.count(1), 1);
    }

    void memoryCacheDropsTheLeastRecentlyUsed()
    {
        PictureServer server;
        ImageDownloader::Options limited = options();
        const qint64 one = picture(1).sizeInBytes();
        // The limit holds two and a half pictures, so the third load forces one eviction. A 64 ×
        // 48 RGB32 picture is 12288 bytes, giving a limit of 30720.
        limited.memoryCacheBytes = one * 2 + one / 2;
        ImageDownloader downloader(limited);
        downloader.policy().allowOrigin(server.baseUrl());
        QVERIFY(waitForTask(downloader.load(server.url(1))));
        QVERIFY(waitForTask(downloader.load(server.url(2))));
        // Reading from the cache counts as a use, which leaves 2 as the least recently used
        // picture, the one evicted when 3 arrives.
        QVERIFY(downloader.cachedImage(server.url(1))); // 1 is now the most recently used
        QVERIFY(waitForTask(downloader.load(server.url(3))));
        QVERIFY(downloader.cachedImage(server.url(1)));
        QVERIFY(!downloader.cachedImage(server.url(2)));
        QVERIFY(downloader.cachedImage(server.url(3)));
    }

    void diskCacheOutlivesTheDownloader()
    {
        PictureServer server;
        const ImageDownloader::Options shared = options();
        {
            ImageDownloader downloader(shared);
            downloader.policy().allowOrigin(server.baseUrl());
            QVERIFY(waitForTask(downloader.load(server.url(5))));
        }
        ImageDownloader again(shared);
        again.policy().allowOrigin(server.baseUrl());
        const auto cached = waitForTask(again.load(server.url(5)));
        QVERIFY(cached);
        QCOMPARE(*cached, picture(5));
        // The second downloader read the picture from disk despite the max-age=0 answer.
        QCOMPARE(server.count(5), 1);
    }

    // Pictures never change under their URL: a later launch shows them from the disk cache whatever
    // lifetime the server gave them, unless it forbade storing them.
    void diskCacheKeepsStaleAnswers_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<int>("laterMs"); // between the two launches
        QTest::addColumn<int>("requests");
        // Without Cache-Control, the second launch still reads from disk, so one request is made.
        QTest::newRow("no lifetime") << QByteArray() << 0 << 1;
        // As file stores answer: stale one second later.
        QTest::newRow("max-age=0, a second later") << QByteArray("private, max-age=0") << 1100 << 1;
        // no-store keeps the answer off the disk, so the second launch asks the server again,
        // making two requests.
        QTest::newRow("not to be stored") << QByteArray("no-store") << 0 << 2;
    }
    void diskCacheKeepsStaleAnswers()
    {
        QFETCH(QByteArray, cacheControl);
        QFETCH(int, laterMs);
        QFETCH(int, requests);
        PictureServer server;
        FakeResponse answer = FakeResponse::raw(FakePictures::encoded(picture(7), "PNG"), 200, "image/png");
        if (!cacheControl.isEmpty())
            answer.headers.append({"Cache-Control", cacheControl});
        server.override = answer;
        const ImageDownloader::Options shared = options();
        // A new downloader per launch on the same folder, so the second can reuse only what
        // reached the disk.
        for (int launch = 0; launch < 2; ++launch) {
            ImageDownloader downloader(shared);
            downloader.policy().allowOrigin(server.baseUrl());
            const auto loaded = waitForTask(downloader.load(server.url(7)));
            QVERIFY(loaded);
            QCOMPARE(*loaded, picture(7));
            if (launch == 0)
                QTest::qWait(laterMs);
        }
        QCOMPARE(server.count(7), requests);
    }

    void diskCacheStaysWithinItsBound()
    {
        PictureServer server;
        ImageDownloader::Options limited = options();
        const qint64 one = FakePictures::encoded(picture(0), "PNG").size();
        // The bound fits three encoded pictures, and eight loads exceed it more than twice over.
        limited.diskCacheBytes = one * 3;
        ImageDownloader downloader(limited);
        downloader.policy().allowOrigin(server.baseUrl());
        for (int number = 0; number < 8; ++number)
            QVERIFY(waitForTask(downloader.load(server.url(number))));
        // Older entries are dropped before each new one is written, so the folder holds at most the
        // bound plus the newest entry (its picture and a small header).
        const qint64 size = folderSize(limited.diskCacheDirectory);
        QVERIFY(size > 0);
        // The check allows the bound, one more picture and 2048 bytes of header slack; the size is
        // printed when it fails.
        QVERIFY2(size <= limited.diskCacheBytes + one + 2048, qPrintable(QString::number(size)));
    }

    void oneDownloadServesEveryWaiter()
    {
        PictureServer server;
        // The delay keeps the download in flight while all five loads are issued, so they join one
        // job.
        server.delay = 200ms;
        ImageDownloader downloader(options());
        downloader.policy().allowOrigin(server.baseUrl());
        QObject context;
        std::vector<ImageLoad> loads;
        int delivered = 0;
        for (int i = 0; i < 5; ++i) {
            loads.push_back(downloader.load(server.url(7), ImagePriority::Normal, &context, [&](std::optional<QImage> image) {
                QVERIFY(image && *image == picture(7));
                ++delivered;
            }));
        }
        // QTRY_COMPARE runs the event loop until every callback has run.
        QTRY_COMPARE(delivered, 5);
        QCOMPARE(server.count(7), 1);
        // Once delivered, no handle stays active.
        for (const ImageLoad &load : loads)
            QVERIFY(!load.isActive());
    }

    void cancelledLoadsNeverDeliver()
    {
        PictureServer server;
        server.delay = 300ms;
        ImageDownloader downloader(options());
        downloader.policy().allowOrigin(server.baseUrl());
        QObject context;
        bool cancelledDelivered = false;
        bool keptDelivered = false;
        ImageLoad cancelled = downloader.load(server.url(3), ImagePriority::Normal, &context,
                                              [&](std::optional<QImage>) { cancelledDelivered = true; });
        ImageLoad kept = downloader.load(server.url(3), ImagePriority::Normal, &context,
                                         [&](std::optional<QImage> image) { keptDelivered = image.has_value(); });
        // Waiting until the request reaches the server puts the cancel in the middle of the shared
        // download.
        QTRY_COMPARE(server.count(3), 1);
        // Cancelling one waiter does not stop the download that kept still waits for.
        cancelled.cancel();
        QVERIFY(!cancelled.isActive());
        QTRY_VERIFY(keptDelivered);
        QVERIFY(!cancelledDelivered);

        // A load whose handle goes away is cancelled too; the abandoned download does not linger
        // as a job that a later load would join.
        bool droppedDelivered = false;
        {
            ImageLoad dropped = downloader.load(server.url(4), ImagePriority::Normal, &context,
                                                [&](std::optional<QImage>) { droppedDelivered = true; });
            // The handle is destroyed at the end of this scope while its download is still under
            // way.
            QTRY_COMPARE(server.count(4), 1);
        }
        std::optional<QImage> later;
        ImageLoad again = downloader.load(server.url(4), ImagePriority::Normal, &context,
                                          [&](std::optional<QImage> image) { later = image; });
        QTRY_VERIFY(later.has_value());
        // A second request proves the new load started its own download instead of joining the
        // abandoned one.
        QCOMPARE(server.count(4), 2);
        // Waits past the 300 ms delay, so a late delivery to the dropped callback would have
        // happened by now.
        QTest::qWait(350);
        QVERIFY(!droppedDelivered);
    }

    void goneContextIsNotCalled()
    {
        PictureServer server;
        server.delay = 100ms;
        ImageDownloader downloader(options());
        downloader.policy().allowOrigin(server.baseUrl());
        bool called = false;
        auto context = std::make_unique<QObject>();
        ImageLoad load = downloader.load(server.url(2), ImagePriority::Low, context.get(), [&](std::optional<QImage>) { called = true; });
        // The context is destroyed before the picture arrives, so its callback must be skipped.
        context.reset();
        const auto other = waitForTask(downloader.load(server.url(2)));
        QVERIFY(other);
        // A short wait lets any delivery already queued for the gone context run before the check.
        QTest::qWait(20);
        QVERIFY(!called);
    }

    void refusedUrlsLoadNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("system file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("unlisted loopback origin") << QStringLiteral("http://127.0.0.1:%1/img/1.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("resource") << QStringLiteral("qrc:/appstore.png");
    }
    void refusedUrlsLoadNothing()
    {
        QFETCH(QString, url);
        PictureServer server;
        ImageDownloader downloader(options());
        const QUrl target(url.contains(QStringLiteral("%1")) ? url.arg(server.port()) : url);
        QObject context;
        // The outer optional shows the callback ran, the inner one whether it got a picture; a
        // refused address is still answered, with nothing.
        std::optional<std::optional<QImage>> outcome;
        ImageLoad load = downloader.load(target, ImagePriority::High, &context, [&](std::optional<QImage> image) { outcome = image; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!outcome->has_value());
        QVERIFY(!waitForTask(downloader.load(target)));
        // A refused address never reaches the network.
        QCOMPARE(server.requests().size(), 0);
    }

    void badAnswersLoadNothing_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("not found") << FakeResponse::raw("missing", 404, "text/plain");
        QTest::newRow("not a picture") << FakeResponse::raw("<html>hello</html>", 200, "image/png");
        QTest::newRow("truncated") << FakeResponse::raw(FakePictures::encoded(picture(1), "PNG"), 200, "image/png").truncated();
        QTest::newRow("no answer") << FakeResponse::hang();
        QTest::newRow("closed") << FakeResponse::close();
        QTest::newRow("too large") << FakeResponse::raw(QByteArray(300 * 1024, 'x'), 200, "image/png");
        QTest::newRow("too many pixels") << FakeResponse::raw(FakePictures::encoded(QImage(1024, 1024, QImage::Format_RGB32), "PNG"), 200, "image/png");
    }
    void badAnswersLoadNothing()
    {
        QFETCH(FakeResponse, answer);
        PictureServer server;
        server.override = answer;
        ImageDownloader::Options strict = options();
        strict.maxBodyBytes = 256 * 1024;
        strict.decoding.allocationLimitMegabytes = 1;
        ImageDownloader downloader(strict);
        downloader.policy().allowOrigin(server.baseUrl());
        QVERIFY(!waitForTask(downloader.load(server.url(1))));
        // Nothing of it was kept: once the server is well, the picture comes from it.
        server.override.reset();
        const qsizetype before = server.count(1);
        const auto recovered = waitForTask(downloader.load(server.url(1)));
        QVERIFY(recovered);
        QCOMPARE(server.count(1), before + 1);
    }

    // Every failure says why, in its code and in words a person can act on.
    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("address"); // on the picture server unless it names a scheme
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        // A default answer for rows whose address is refused before any request is made.
        const FakeResponse none;
        QTest::newRow("system file") << QStringLiteral("file:///etc/passwd") << none << int(ImageDownloader::AddressRefused)
                                     << QStringLiteral("pictures are not loaded from a file address outside the app's own folders");
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << none << int(ImageDownloader::AddressRefused)
                                    << QStringLiteral("pictures are not loaded from a javascript: address");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << none << int(ImageDownloader::AddressRefused)
                              << QStringLiteral("pictures are not loaded from a data: address");
        QTest::newRow("plain http elsewhere") << QStringLiteral("http://example.com/a.png") << none << int(ImageDownloader::AddressRefused)
                                             << QStringLiteral("pictures are not loaded from a http address that is not allowed "
                                                               "(plain http only from the services' local stand-ins, no user names)");
        QTest::newRow("redirect to a file") << QStringLiteral("/img/1.png") << FakeResponse::redirect("file:///etc/passwd")
                                            << int(ImageDownloader::RedirectRefused)
                                            << QStringLiteral("the server redirected to a file address outside the app's own folders");
        QTest::newRow("redirect to ftp") << QStringLiteral("/img/1.png") << FakeResponse::redirect("ftp://127.0.0.1/a.png")
                                         << int(ImageDownloader::RedirectRefused) << QStringLiteral("the server redirected to a ftp: address");
        QTest::newRow("not found") << QStringLiteral("/img/1.png") << FakeResponse::raw("missing", 404, "text/plain")
                                   << int(ImageDownloader::HttpStatus) << QStringLiteral("the server answered HTTP status 404");
        QTest::newRow("server error") << QStringLiteral("/img/1.png") << FakeResponse::raw("", 503, "text/plain")
                                      << int(ImageDownloader::HttpStatus) << QStringLiteral("the server answered HTTP status 503");
        QTest::newRow("not a picture") << QStringLiteral("/img/1.png") << FakeResponse::raw("<html>hello</html>", 200, "image/png")
                                       << int(ImageDownloader::NotAPicture)
                                       << QStringLiteral("the answer is not a picture the app can read (or has too many pixels)");
        QTest::newRow("too large") << QStringLiteral("/img/1.png") << FakeResponse::raw(QByteArray(300 * 1024, 'x'), 200, "image/png")
                                   << int(ImageDownloader::TooLarge) << QStringLiteral("the picture is larger than 0.25 MiB");
        // No declared length, so the limit must be enforced while the body is read.
        QTest::newRow("too large, no length") << QStringLiteral("/img/1.png") << FakeResponse::oversized(4 * 1024 * 1024)
                                              << int(ImageDownloader::TooLarge) << QStringLiteral("the picture is larger than 0.25 MiB");
        // A server that never answers runs into the 500 ms idleTimeout from options().
        QTest::newRow("no answer") << QStringLiteral("/img/1.png") << FakeResponse::hang() << int(ImageDownloader::TimedOut)
                                   << QStringLiteral("the server did not send the picture in time");
        // Only the prefix is fixed; the text of the transport error follows it.
        QTest::newRow("closed") << QStringLiteral("/img/1.png") << FakeResponse::close() << int(ImageDownloader::TransferFailed)
                                << QStringLiteral("the download failed: ");
    }

    void failuresSayWhy()
    {
        QFETCH(QString, address);
        QFETCH(FakeResponse, answer);
        QFETCH(int, code);
        QFETCH(QString, description);
        PictureServer server;
        server.override = answer;
        ImageDownloader::Options strict = options();
        strict.maxBodyBytes = 256 * 1024;
        ImageDownloader downloader(strict);
        downloader.policy().allowOrigin(server.baseUrl());
        const QUrl url = address.startsWith(QLatin1Char('/')) ? server.baseUrl().resolved(QUrl(address)) : QUrl(address);
        // A 30 s wait leaves room for the timeout rows.
        const Result<QImage> outcome = waitForTask(downloader.fetch(url), 30000);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error().domain(), QStringLiteral("ImageDownloader"));
        QCOMPARE(outcome.error().code(), code);
        // startsWith leaves room for detail after the fixed words; the full text is printed when
        // the check fails.
        QVERIFY2(outcome.error().describe().startsWith(description), qPrintable(outcome.error().describe()));
        // The callback form carries the same reason.
        QObject context;
        std::optional<Result<QImage>> delivered;
        // Wrapping the lambda in OutcomeCallback makes load deliver a Result, with its error,
        // instead of an optional image.
        ImageLoad load = downloader.load(url, ImagePriority::High, &context,
                                         ImageDownloader::OutcomeCallback([&](Result<QImage> result) { delivered = std::move(result); }));
        QTRY_VERIFY_WITH_TIMEOUT(delivered.has_value(), 30000);
        QCOMPARE(delivered->error().code(), code);
    }

    void refusedConnectionSaysWhy()
    {
        ImageDownloader downloader(options());
        // No one listens on the port, so the connection itself is refused after the policy lets
        // the address through.
        const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/img/1.png").arg(FakeHttpServer::unusedPort()));
        QVERIFY(downloader.policy().allowOrigin(nobody));
        const Result<QImage> outcome = waitForTask(downloader.fetch(nobody));
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error().code(), int(ImageDownloader::TransferFailed));
        QVERIFY2(outcome.error().describe().contains(QStringLiteral("refused")), qPrintable(outcome.error().describe()));
    }

    void refusedConnectionLoadsNothing()
    {
        ImageDownloader downloader(options());
        const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/img/1.png").arg(FakeHttpServer::unusedPort()));
        QVERIFY(downloader.policy().allowOrigin(nobody));
        QVERIFY(!waitForTask(downloader.load(nobody)));
    }

    void redirectsFollowThePolicy_data()
    {
        QTest::addColumn<bool>("toAllowedOrigin");
        QTest::newRow("same origin") << true;
        QTest::newRow("unlisted origin") << false;
    }
    void redirectsFollowThePolicy()
    {
        QFETCH(bool, toAllowedOrigin);
        PictureServer origin;
        PictureServer elsewhere;
        const QUrl target = toAllowedOrigin ? origin.url(2) : elsewhere.url(2);
        // An extra route on the origin answers 302 with the chosen target as Location.
        origin.on("GET", QStringLiteral("/moved"), [target](const RecordedRequest &) {
            return FakeResponse::raw("", 302, "text/plain").withHeader("Location", target.toEncoded());
        });
        ImageDownloader downloader(options());
        downloader.policy().allowOrigin(origin.baseUrl());
        const auto image = waitForTask(downloader.load(origin.baseUrl().resolved(QUrl(QStringLiteral("/moved")))));
        QCOMPARE(image.has_value(), toAllowedOrigin);
        // A redirect to an unlisted origin is refused before any request reaches the other server.
        QCOMPARE(elsewhere.requests().size(), 0);
    }
};

PIXOVERA_TEST_MAIN(TestImageDownloader)
#include "tst_imagedownloader.moc"
