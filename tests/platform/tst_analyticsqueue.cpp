/*
 * Exercises a persistent analytics event queue kept in an SQLite file inside one temporary folder.
 * The tests cover peek batches in oldest-first order, removal through a batch's last id, metadata
 * that survives a reopen, dropping the oldest entries past a capacity, replacing an unreadable
 * file, and payloads returned byte for byte. Every test opens the queue at the same path().
 * cleanup empties the folder after each test, so each one starts without a queue file.
 */
#include "TestSupport.h"

#include "platform/analytics/AnalyticsQueue.h"

#include <QFile>

class TestAnalyticsQueue : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_directory;
    // The same file name for every test; cleanup removes it between tests.
    QString path() const { return m_directory.filePath(QStringLiteral("queue.sqlite")); }

    // The range is inclusive: payloads(1, 3) gives event-1, event-2 and event-3, which matches the
    // entries that peek hands back.
    static QList<QByteArray> payloads(int from, int to)
    {
        QList<QByteArray> list;
        for (int n = from; n <= to; ++n)
            list.append("event-" + QByteArray::number(n));
        return list;
    }

    static QList<QByteArray> payloadsOf(const QList<AnalyticsQueue::Entry> &entries)
    {
        QList<QByteArray> list;
        for (const auto &entry : entries)
            list.append(entry.payload);
        return list;
    }

private slots:
    // Qt runs this after every test function. It removes files only, so a queue.sqlite.broken left
    // by replacesAnUnreadableFile goes too, while the temporary folder itself stays until the
    // object is destroyed.
    void cleanup()
    {
        for (const QString &name : QDir(m_directory.path()).entryList(QDir::Files))
            QFile::remove(m_directory.filePath(name));
    }

    // Oldest first, in batches; removing a batch leaves what came after it, also across a reopen.
    void keepsOrderAcrossBatchesAndReopening()
    {
        {
            // The inner scope destroys this queue before the same file is opened again below.
            AnalyticsQueue queue;
            QVERIFY(queue.open(path()));
            QCOMPARE(queue.append(payloads(1, 7)).value(), 0);
            const auto batch = queue.peek(3);
            QVERIFY(batch.ok());
            QCOMPARE(payloadsOf(batch.value()), payloads(1, 3));
            // Removing through the third entry's id takes events 1 to 3 and leaves 4 to 7, which
            // is why the reopened queue counts 4.
            QVERIFY(queue.removeThrough(batch.value().constLast().id));
            QVERIFY(queue.setMeta(QStringLiteral("distinctId"), QStringLiteral("abc")));
            // Setting the same key twice keeps only the later value, as the reopened queue shows.
            QVERIFY(queue.setMeta(QStringLiteral("distinctId"), QStringLiteral("def")));
        }
        AnalyticsQueue reopened;
        QVERIFY(reopened.open(path()));
        QCOMPARE(reopened.count(), 4);
        QCOMPARE(payloadsOf(reopened.peek(50).value()), payloads(4, 7));
        QCOMPARE(reopened.meta(QStringLiteral("distinctId")), std::optional<QString>(QStringLiteral("def")));
        // An unknown key gives no value at all, not an empty string.
        QCOMPARE(reopened.meta(QStringLiteral("missing")), std::nullopt);
        // Ids keep growing after removals, so a removal never reaches later entries.
        QVERIFY(reopened.append({"event-8"}).ok());
        const auto all = reopened.peek(50).value();
        QVERIFY(all.constLast().id > all.constFirst().id);
        QCOMPARE(all.constLast().payload, QByteArray("event-8"));
    }

    void dropsTheOldestBeyondCapacity()
    {
        AnalyticsQueue queue(5);
        QVERIFY(queue.open(path()));
        QCOMPARE(queue.append(payloads(1, 3)).value(), 0);
        // With capacity 5, the expected value is the number of oldest entries dropped: 3 held plus
        // 5 appended makes 8, so 3 go.
        QCOMPARE(queue.append(payloads(4, 8)).value(), 3);
        QCOMPARE(payloadsOf(queue.peek(50).value()), payloads(4, 8));
        // 5 held plus 12 appended makes 17, so 12 are dropped and events 16 to 20 remain.
        QCOMPARE(queue.append(payloads(9, 20)).value(), 12);
        QCOMPARE(payloadsOf(queue.peek(50).value()), payloads(16, 20));
    }

    void replacesAnUnreadableFile()
    {
        QFile junk(path());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' cannot be opened as an SQLite database.
        junk.write(QByteArray(8192, 'x'));
        junk.close();

        AnalyticsQueue queue;
        QVERIFY(queue.open(path()));
        QCOMPARE(queue.count(), 0);
        QVERIFY(queue.append({"fresh"}).ok());
        // The unreadable file is kept under a .broken suffix, and an empty queue takes its place.
        QVERIFY(QFile::exists(path() + QStringLiteral(".broken")));
    }

    void binaryPayloadsSurviveUnchanged()
    {
        // The explicit length keeps the bytes after the embedded NUL, and the SQL-like text must
        // be stored as data, unchanged.
        const QByteArray payload("{\"a\":\"'; DROP TABLE events; --\"}\0\xff", 35);
        AnalyticsQueue queue;
        QVERIFY(queue.open(path()));
        QVERIFY(queue.append({payload}).ok());
        QCOMPARE(queue.peek(1).value().constFirst().payload, payload);
    }
};

PIXOVERA_TEST_MAIN(TestAnalyticsQueue)
#include "tst_analyticsqueue.moc"
