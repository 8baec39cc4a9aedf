/*
 * Keeps the five fake HTTP services on a dedicated QThread. A parentless context object is moved
 * to that thread and is the target of every blocking call, so the fakes are created, changed and
 * destroyed there. useLargePictures installs the picture answers, and nextTogetherPicture then
 * points Together's answer at a new URL each time. environment turns the fakes' addresses into the
 * variables pixovera reads.
 */
#include "FakeServices.h"

#include "BenchPictures.h"
#include "FreshInstallation.h"

#include <QJsonArray>
#include <QJsonObject>


FakeServices::FakeServices()
{
    m_thread.setObjectName(QStringLiteral("FakeServices"));
    m_thread.start();
    // The context has no parent so that it can be moved; it is deleted on its own thread in the
    // destructor.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // The fakes are built inside call, so their objects live on the service thread from the start.
    call([this] {
        m_together = std::make_unique<FakeTogether>();
        m_fal = std::make_unique<FakeFal>();
        m_openAI = std::make_unique<FakeOpenAI>();
        m_firestore = std::make_unique<FakeFirestore>();
        m_storage = std::make_unique<FakeStorage>();
        // Straight to completion: the client's polling is what is measured, not the queue.
        m_fal->setQueuedPolls(0);
        m_fal->setProgressPolls(0);
    });
}

FakeServices::~FakeServices()
{
    // The fakes and the context are torn down on their own thread first; the thread is quit and
    // joined only afterwards.
    call([this] {
        m_together.reset();
        m_fal.reset();
        m_openAI.reset();
        m_firestore.reset();
        m_storage.reset();
        delete m_context;
    });
    m_thread.quit();
    m_thread.wait();
}

void FakeServices::call(const std::function<void()> &fn)
{
    // BlockingQueuedConnection returns only after fn has run; calling this from the service thread
    // itself would deadlock.
    QMetaObject::invokeMethod(m_context, fn, Qt::BlockingQueuedConnection);
}

void FakeServices::useLargePictures()
{
    // These are statics, encoded once per process, so the handlers use them without capturing
    // them.
    static const QByteArray jpeg = FakePictures::encoded(BenchPictures::noisy(), "JPEG");
    static const QByteArray png = FakePictures::encoded(BenchPictures::noisy(), "PNG");
    call([this] {
        // Any GET of /bench/<number>.jpeg returns the same JPEG bytes, so every URL that
        // nextTogetherPicture hands out resolves.
        m_together->on("GET", QStringLiteral("/bench/[0-9]+\\.jpeg"),
                       [](const RecordedRequest &) { return FakeResponse::raw(jpeg, 200, "image/jpeg"); });
        m_openAI->answerWith(FakeResponse::json(QJsonObject{
            {QStringLiteral("created"), 1765000000},
            {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("b64_json"), QString::fromLatin1(png.toBase64())}}}}}));
    });
    nextTogetherPicture();
}

void FakeServices::nextTogetherPicture()
{
    // The counter is bumped on the calling thread and captured by value for the service thread;
    // the first call names /bench/1.jpeg.
    const int number = ++m_pictures;
    call([this, number] {
        QUrl url = m_together->baseUrl();
        url.setPath(QStringLiteral("/bench/%1.jpeg").arg(number));
        m_together->answerWith(FakeResponse::json(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("gen-%1").arg(number)},
            {QStringLiteral("object"), QStringLiteral("list")},
            {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("url"), url.toString()}}}}}));
    });
}

QProcessEnvironment FakeServices::environment(const QString &folder) const
{
    QProcessEnvironment environment = freshInstallation(folder);
    environment.insert(QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"), m_together->baseUrl().toString());
    environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("bench-together"));
    environment.insert(QStringLiteral("PIXOVERA_FAL_QUEUE_URL"), m_fal->baseUrl().toString());
    environment.insert(QStringLiteral("PIXOVERA_FAL_API_KEY"), QStringLiteral("bench-id:bench-secret"));
    environment.insert(QStringLiteral("PIXOVERA_OPENAI_BASE_URL"), m_openAI->baseUrl().toString());
    environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-bench"));
    environment.insert(QStringLiteral("PIXOVERA_FIREBASE_STORAGE_BUCKET"), QStringLiteral("demo-bench.appspot.com"));
    // The emulator hosts take host:port only (the URL's authority), not a full URL.
    environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), m_firestore->baseUrl().authority());
    environment.insert(QStringLiteral("FIREBASE_STORAGE_EMULATOR_HOST"), m_storage->baseUrl().authority());
    return environment;
}

void FakeServices::clearRequests()
{
    for (FakeHttpServer *fake : std::initializer_list<FakeHttpServer *>{m_together.get(), m_fal.get(), m_openAI.get(),
                                                                        m_firestore.get(), m_storage.get()})
        fake->clearRequests();
}

FakeServices &FakeServices::sharedWithLargePictures()
{
    static FakeServices fakes;
    // The comma expression runs useLargePictures once, at the first call, under the thread-safe
    // initialisation of function statics.
    static const bool large = (fakes.useLargePictures(), true);
    Q_UNUSED(large);
    return fakes;
}
