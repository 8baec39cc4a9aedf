#include "TestSupport.h"

#include "platform/BackgroundPool.h"
#include "platform/images/PngEncoder.h"

#include <QImage>
#include <QThreadPool>
#include <QtConcurrent>

#include <cerrno>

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
        const int nice = QtConcurrent::run(pool, niceAfterEntering).result();
        QCOMPARE(nice, lowered ? 10 : normal);

        BackgroundPool::enter();
        QCOMPARE(niceOfThisThread(), normal);
    }

    // The encoder spreads its strips over the pool while the calling thread takes some of them too: the
    // caller (the GUI thread, a pool thread of Qt's) must come out with its own priority.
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
        QVERIFY(QtConcurrent::run(QThreadPool::globalInstance(), encodeAndReadNice).result());
    }

    // A picture encoded on the pool decodes to the same pixels: the pool changes where the work runs,
    // not what it makes.
    void encodesTheSamePixelsOnThePool()
    {
        const QImage picture = grainy(QSize(640, 480));
        const QByteArray png = QtConcurrent::run(BackgroundPool::instance(), [picture] {
                                   BackgroundPool::enter();
                                   return PngEncoder::encode(picture);
                               }).result();
        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), picture);
    }
};

PIXOVERA_TEST_MAIN(TestBackgroundPool)
#include "tst_backgroundpool.moc"
