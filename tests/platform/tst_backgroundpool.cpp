#include "TestSupport.h"

#include "platform/BackgroundPool.h"
#include "platform/images/PngEncoder.h"

#include <QImage>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>
#include <utility>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

int niceOfThisThread()
{
#if defined(Q_OS_LINUX)
    errno = 0;
    return ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
#else
    return 0;
#endif
}

QImage grainy(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (x * y) & 0xff);
    }
    return image;
}

// The result once a pool thread has run the work: QFuture::result() on a future whose work has not
// started yet runs that work on the waiting thread itself.
template <typename T>
T resultFromThePool(QFuture<T> future)
{
    // Past the bound, result() waits for (or runs) the rest, and the comparison that follows tells.
    static_cast<void>(QTest::qWaitFor([&future] { return future.isFinished(); }, 10000));
    return future.result();
}

} // namespace

class TestBackgroundPool final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("thread priorities are only lowered on Linux");
#endif
        if (niceOfThisThread() >= 10)
            QSKIP("the tests already run at nice 10 or lower priority");
    }

    // Only the pool's own threads give way; a thread that merely runs the call keeps its priority.
    void lowersOnlyItsOwnThreads_data()
    {
        QTest::addColumn<bool>("onBackgroundPool");
        QTest::addColumn<bool>("lowered");
        QTest::newRow("background pool thread") << true << true;
        QTest::newRow("global pool thread") << false << false;
    }

    void lowersOnlyItsOwnThreads()
    {
        QFETCH(bool, onBackgroundPool);
        QFETCH(bool, lowered);
        const int normal = niceOfThisThread();
        QThreadPool *pool = onBackgroundPool ? BackgroundPool::instance() : QThreadPool::globalInstance();
        // Twice: the second call on a thread already lowered must leave it as it is.
        const auto niceAfterEntering = [] {
            BackgroundPool::enter();
            BackgroundPool::enter();
            return niceOfThisThread();
        };
        const int nice = resultFromThePool(QtConcurrent::run(pool, niceAfterEntering));
        QCOMPARE(nice, lowered ? 10 : normal);

        BackgroundPool::enter();
        QCOMPARE(niceOfThisThread(), normal);
    }

    // The encoder spreads its strips over the pool; the thread that called it (the GUI thread, a pool
    // thread of Qt's) must come out with its own priority.
    void encodingKeepsTheCallersPriority()
    {
        const QImage picture = grainy(QSize(1024, 1024));
        const int normal = niceOfThisThread();
        QVERIFY(PngEncoder::hasSignature(PngEncoder::encode(picture)));
        QCOMPARE(niceOfThisThread(), normal);

        const auto encodeAndReadNice = [picture] {
            const int before = niceOfThisThread();
            const bool encoded = PngEncoder::hasSignature(PngEncoder::encode(picture));
            return encoded && niceOfThisThread() == before;
        };
        QVERIFY(resultFromThePool(QtConcurrent::run(QThreadPool::globalInstance(), encodeAndReadNice)));
    }

    // Handed to the pool, the encode itself gives way too, and makes the same pixels as anywhere else.
    void encodesOnThePoolAtItsPriority()
    {
        const QImage picture = grainy(QSize(640, 480));
        const auto [png, nice] = resultFromThePool(QtConcurrent::run(BackgroundPool::instance(), [picture] {
            const QByteArray encoded = PngEncoder::encode(picture);
            return std::make_pair(encoded, niceOfThisThread());
        }));
        QCOMPARE(nice, 10);
        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), picture);
    }

    // Encodes handed to the pool spread their strips over the same pool: with every thread taken by an
    // encode (one thread, as on a single core), they still end instead of waiting for each other.
    void encodesOnAFullPoolEnd()
    {
        QThreadPool *pool = BackgroundPool::instance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        const QImage picture = grainy(QSize(512, 512));
        QList<QFuture<QByteArray>> encodes;
        for (int i = 0; i < 3; ++i)
            encodes.append(QtConcurrent::run(pool, [picture] { return PngEncoder::encode(picture); }));
        const bool finished = QTest::qWaitFor(
            [&encodes] {
                return std::all_of(encodes.begin(), encodes.end(), [](const QFuture<QByteArray> &encode) { return encode.isFinished(); });
            },
            20000);
        pool->setMaxThreadCount(threads);
        QVERIFY2(finished, "encodes on a full pool waited for each other");
        for (const QFuture<QByteArray> &encode : std::as_const(encodes))
            QVERIFY(PngEncoder::hasSignature(encode.result()));
    }
};

PIXOVERA_TEST_MAIN(TestBackgroundPool)
#include "tst_backgroundpool.moc"
