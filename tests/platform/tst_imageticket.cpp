#include "TestSupport.h"

#include "platform/images/ImageLoad.h"

#include <QProcess>

#include <cstdio>
#include <memory>

namespace {

// Set in the child process this test starts: it leaves a picture's delivery queued and ends.
constexpr auto kPendingDeliveryAtExit = "PIXOVERA_TEST_PENDING_DELIVERY_AT_EXIT";

// A delivery still queued when the application object goes is dropped with the last reference to its
// ticket; the process must still end.
int endWithADeliveryQueued(int argc, char *argv[])
{
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    {
        QObject context;
        auto ticket = std::make_shared<ImageTicket>(1, &context, [](Result<QImage>) {});
        ImageTicket::deliver(ticket, QImage(4, 4, QImage::Format_RGB32));
    }
    application.reset();
    std::fputs("ended\n", stdout);
    return 0;
}

} // namespace

class TestImageTicket : public QObject
{
    Q_OBJECT

private slots:
    void deliveredOnTheContextsThreadWhileItLives()
    {
        auto context = std::make_unique<QObject>();
        QList<QSize> delivered;
        auto ticket = std::make_shared<ImageTicket>(1, context.get(), [&](Result<QImage> image) {
            delivered.append(image ? image.value().size() : QSize());
        });
        ImageTicket::deliver(ticket, QImage(4, 3, QImage::Format_RGB32));
        QVERIFY(delivered.isEmpty()); // queued, never inside the call
        QTRY_COMPARE(delivered, QList<QSize>{QSize(4, 3)});

        // Its context gone, a ticket's delivery is dropped.
        auto orphan = std::make_shared<ImageTicket>(2, context.get(), [&](Result<QImage>) { delivered.append(QSize()); });
        ImageTicket::deliver(orphan, QImage(1, 1, QImage::Format_RGB32));
        context.reset();
        orphan.reset();
        ticket.reset();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(delivered, QList<QSize>{QSize(4, 3)});
    }

    void processEndsWithADeliveryStillQueued()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPendingDeliveryAtExit), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // Ends at once; the bound only keeps a hung child from holding the test.
        const bool ended = child.waitForFinished(60000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(ended, "the process never ended after its last line");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArrayLiteral("ended\n"));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kPendingDeliveryAtExit))
        return endWithADeliveryQueued(argc, argv);
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestImageTicket tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_imageticket.moc"
