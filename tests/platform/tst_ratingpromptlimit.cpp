/*
 * Tests RatingPromptLimit, which allows at most three rating-prompt displays within any 365 days
 * and keeps their times in a JSON file. The helpers write a file of ISO timestamps given as second
 * offsets from a fixed instant. The same instant serves as the limit's clock, so the window's
 * edges are tested to the second. The cases cover the window boundaries, a clock set back,
 * persistence across instances, and damaged files read as empty and rewritten. They also cover a
 * failed write that keeps the displays already counted, and the default file location in the data
 * directory.
 */
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "platform/RatingPromptLimit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A fixed UTC instant, handed to the limit as "now" through its clock function.
const QDateTime kStart(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY returns only from this helper.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray displaysFile(const QList<qint64> &secondsFromStart)
{
    QJsonArray entries;
    for (qint64 seconds : secondsFromStart)
        entries.append(kStart.addSecs(seconds).toString(Qt::ISODateWithMs));
    return QJsonDocument(QJsonObject{{QStringLiteral("displays"), entries}}).toJson();
}

constexpr qint64 kDay = 86400;

} // namespace

class TestRatingPromptLimit : public QObject
{
    Q_OBJECT

private slots:
    void threeDisplaysInAny365Days_data()
    {
        // Offsets are in seconds relative to the clock; negative values lie in the past.
        QTest::addColumn<QList<qint64>>("earlier"); // seconds from now
        QTest::addColumn<bool>("mayDisplay");
        QTest::newRow("never shown") << QList<qint64>{} << true;
        QTest::newRow("two this year") << QList<qint64>{-100 * kDay, -1} << true;
        QTest::newRow("three this year") << QList<qint64>{-364 * kDay, -200 * kDay, -1} << false;
        QTest::newRow("oldest of three just over a year ago")
            << QList<qint64>{-365 * kDay - 1, -200 * kDay, -1} << true;
        // A display exactly 365 days old is already outside the window, so only two count.
        QTest::newRow("oldest of three exactly a year ago") << QList<qint64>{-365 * kDay, -200 * kDay, -1} << true;
        QTest::newRow("oldest of three just under a year ago")
            << QList<qint64>{-365 * kDay + 1, -200 * kDay, -1} << false;
        // Displays timestamped later than the clock still count: three entries block a fourth.
        QTest::newRow("clock set back: later displays still count") << QList<qint64>{-10, 5 * kDay, 30 * kDay} << false;
    }

    void threeDisplaysInAny365Days()
    {
        QFETCH(QList<qint64>, earlier);
        QFETCH(bool, mayDisplay);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("rating-prompt.json"));
        writeFile(path, displaysFile(earlier));
        RatingPromptLimit limit(path, [] { return kStart; });

        QCOMPARE(limit.mayDisplay(), mayDisplay);
        const int counted = limit.displays().size();
        // recordDisplay gives the same answer as mayDisplay and only adds a display when it is
        // allowed.
        QCOMPARE(limit.recordDisplay(), mayDisplay);
        QCOMPARE(limit.displays().size(), mayDisplay ? counted + 1 : counted);
    }

    void recordsAcrossInstancesAndFreesASlotAfterAYear()
    {
        QTemporaryDir folder;
        // The "data" subfolder does not exist yet, so recording has to create it.
        const QString path = folder.filePath(QStringLiteral("data/rating-prompt.json"));
        QDateTime now = kStart;
        const auto clock = [&now] { return now; };

        // Three displays 30 days apart, each made by a new instance, so each one reads the file
        // the previous one wrote.
        for (int day = 0; day < 3; ++day) {
            now = kStart.addDays(day * 30);
            QVERIFY(RatingPromptLimit(path, clock).recordDisplay());
        }
        now = kStart.addDays(200);
        QVERIFY(!RatingPromptLimit(path, clock).mayDisplay());
        QVERIFY(!RatingPromptLimit(path, clock).recordDisplay());
        QCOMPARE(RatingPromptLimit(path, clock).displays(),
                 (QList<QDateTime>{kStart, kStart.addDays(30), kStart.addDays(60)}));

        // A year after the first display one slot is free again, and only one.
        now = kStart.addDays(365).addSecs(1);
        RatingPromptLimit later(path, clock);
        QVERIFY(later.recordDisplay());
        QVERIFY(!later.recordDisplay());
    }

    void damagedFileCountsAsNoDisplaysAndIsRewritten_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // The length is given explicitly because the leading zero byte would otherwise end the
        // string.
        QTest::newRow("not JSON") << QByteArray("\x00\xff garbage", 10);
        // The first 30 bytes of a valid file, cut off in the middle of the JSON.
        QTest::newRow("truncated") << displaysFile({-1, -2, -3}).left(30);
        QTest::newRow("wrong shape") << QByteArray("{\"displays\": \"2026-01-01\"}");
        QTest::newRow("bad dates") << QByteArray("{\"displays\": [\"yesterday\", 17, null]}");
    }

    void damagedFileCountsAsNoDisplaysAndIsRewritten()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("rating-prompt.json"));
        writeFile(path, contents);
        RatingPromptLimit limit(path, [] { return kStart; });

        QVERIFY(limit.mayDisplay());
        QVERIFY(limit.recordDisplay());
        // A fresh instance reads the file back and finds only the new display: the damaged
        // contents were replaced.
        QCOMPARE(RatingPromptLimit(path, [] { return kStart; }).displays(), QList<QDateTime>{kStart});
    }

    void fullDiskKeepsTheDisplaysAlreadyCountedAndSaysWhy()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("rating-prompt.json"));
        writeFile(path, displaysFile({0}));
        RatingPromptLimit limit(path, [] { return kStart.addDays(1); });
        LogCapture log;
        {
            // While full is active, writes fail, as the expected "File too large" log line shows.
            FileSizeLimit full{0};
            QVERIFY(full.isActive());
            // The display is still allowed, but the new time is not kept, either on disk or in the
            // instance.
            QVERIFY(limit.recordDisplay());
        }
        QCOMPARE(limit.displays(), QList<QDateTime>{kStart});
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Rating prompt display not recorded in ") + path
                                          + QStringLiteral(": File too large")});
    }

    void keptInTheDataFolderNotThePreferences()
    {
        // The default path lies in the data directory given by the environment variable.
        QCOMPARE(RatingPromptLimit::defaultFilePath(),
                 qEnvironmentVariable("PIXOVERA_DATA_DIR") + QStringLiteral("/rating-prompt.json"));
        RatingPromptLimit limit;
        QVERIFY(limit.recordDisplay());
        QVERIFY(QFileInfo::exists(qEnvironmentVariable("PIXOVERA_DATA_DIR") + QStringLiteral("/rating-prompt.json")));
        // Recording must not create a preferences file.
        QVERIFY(!QFileInfo::exists(qEnvironmentVariable("PIXOVERA_DATA_DIR") + QStringLiteral("/preferences.ini")));
    }
};

PIXOVERA_TEST_MAIN(TestRatingPromptLimit)
#include "tst_ratingpromptlimit.moc"
