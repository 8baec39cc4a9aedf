/*
 * Tests PictureLibrary, which keeps picture files and their records in a directory. It covers
 * free-text search with an optional style filter, and paging with a before cursor of (createdAt,
 * id). It also covers removing file and record with owner-only permissions, marking a picture as
 * published, importing records that have no file, and remembering named steps. The last case sets
 * a damaged library.sqlite aside as library.sqlite.broken and starts fresh. init runs before every
 * test function and data row and gives each a new library in its own numbered directory under
 * m_root.
 */
#include "TestSupport.h"

#include "feed/PictureLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

// A fixed start time makes createdAt values exact, so publishingIsRecorded can compare them with
// kStart.
const QDateTime kStart = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Model and route are fixed; only prompt, style and time vary between entries.
LibraryEntry made(const QString &prompt, const QString &style, qint64 secondsAfterStart)
{
    LibraryEntry entry;
    entry.prompt = prompt;
    entry.style = style;
    entry.model = QStringLiteral("fal-ai/flux-1/schnell");
    entry.route = QStringLiteral("fal");
    entry.createdAt = kStart.addSecs(secondsAfterStart);
    return entry;
}

} // namespace

class TestPictureLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    std::unique_ptr<PictureLibrary> m_library;

    QStringList prompts(const LibraryQuery &query) { return prompts(*m_library, query); }
    // On error this logs the description and returns a single "<error>" marker. That way a failing
    // list cannot pass as an empty "no match" result.
    static QStringList prompts(PictureLibrary &library, const LibraryQuery &query = {})
    {
        const auto found = library.list(query);
        if (!found) {
            qWarning() << found.error().description().value_or(QString());
            return {QStringLiteral("<error>")};
        }
        QStringList prompts;
        for (const LibraryEntry &entry : found.value())
            prompts.append(entry.prompt);
        return prompts;
    }

private slots:
    void init()
    {
        static int folder = 0;
        // A fresh directory for each run keeps entries from one test or row out of the next.
        m_library = std::make_unique<PictureLibrary>(m_root.filePath(QString::number(++folder)));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("style");
        // search() adds the pictures at seconds 1 to 6 in its own order, so newest first reverses
        // that order and the Cyrillic prompt comes first.
        QTest::addColumn<QStringList>("expected"); // newest first

        const QString dragon = QStringLiteral("a red dragon over the sea");
        const QString cafe = QStringLiteral("Café in Zürich at night");
        const QString emoji = QStringLiteral("🐉 breathing fire");
        const QString quoted = QStringLiteral("a sign that says \"OPEN\"");
        const QString operators = QStringLiteral("cats AND dogs OR NOT birds");
        const QString cyrillic = QStringLiteral("Кот на крыше");

        QTest::newRow("empty lists everything") << QString() << QString()
                                                << QStringList{cyrillic, operators, quoted, emoji, cafe, dragon};
        QTest::newRow("a word") << QStringLiteral("dragon") << QString() << QStringList{dragon};
        // A partial word matches the start of a word.
        QTest::newRow("as you type: a word's beginning") << QStringLiteral("drag") << QString() << QStringList{dragon};
        QTest::newRow("case does not matter") << QStringLiteral("DRAGON") << QString() << QStringList{dragon};
        QTest::newRow("every word must match") << QStringLiteral("red sea") << QString() << QStringList{dragon};
        QTest::newRow("in any order") << QStringLiteral("sea red") << QString() << QStringList{dragon};
        QTest::newRow("no match") << QStringLiteral("red night") << QString() << QStringList{};
        // Accents are folded on both sides, so "cafe zurich" finds "Café in Zürich".
        QTest::newRow("accents ignored") << QStringLiteral("cafe zurich") << QString() << QStringList{cafe};
        QTest::newRow("accents typed") << QStringLiteral("Zürich") << QString() << QStringList{cafe};
        QTest::newRow("emoji") << QStringLiteral("🐉") << QString() << QStringList{emoji};
        QTest::newRow("another script") << QStringLiteral("кот") << QString() << QStringList{cyrillic};
        // Quotes, operator words, brackets, colons and star or caret are searched as plain text,
        // never as query syntax.
        QTest::newRow("quotes are text") << QStringLiteral("\"open\"") << QString() << QStringList{quoted};
        QTest::newRow("an unbalanced quote") << QStringLiteral("says \"op") << QString() << QStringList{quoted};
        QTest::newRow("AND is a word") << QStringLiteral("AND") << QString() << QStringList{operators};
        QTest::newRow("NOT is a word") << QStringLiteral("NOT birds") << QString() << QStringList{operators};
        // OR does not widen the search: both "dragon" and "cats" must match, and no single prompt
        // has both.
        QTest::newRow("OR does not widen") << QStringLiteral("dragon OR cats") << QString() << QStringList{};
        QTest::newRow("NEAR and brackets") << QStringLiteral("NEAR(dragon sea)") << QString() << QStringList{};
        QTest::newRow("column filter is text") << QStringLiteral("style:Watercolor") << QString() << QStringList{};
        // With the punctuation ignored this becomes the prefix "dra", which finds the dragon.
        QTest::newRow("star and caret") << QStringLiteral("^dra*") << QString() << QStringList{dragon};
        // Unlike an empty search, which lists everything, a search made only of punctuation finds
        // nothing.
        QTest::newRow("only punctuation finds nothing") << QStringLiteral("\"*:()") << QString() << QStringList{};
        // Style names are searched too: "watercol" matches both Watercolor pictures even though
        // neither prompt contains it.
        QTest::newRow("style names are searched") << QStringLiteral("watercol") << QString() << QStringList{cafe, dragon};
        QTest::newRow("style filter") << QString() << QStringLiteral("Anime") << QStringList{cyrillic, emoji};
        // Search and style filter must both match.
        QTest::newRow("style filter and search") << QStringLiteral("fire") << QStringLiteral("Anime") << QStringList{emoji};
        QTest::newRow("style filter excludes") << QStringLiteral("dragon") << QStringLiteral("Anime") << QStringList{};
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, style);
        QFETCH(QStringList, expected);
        const std::pair<QString, QString> pictures[] = {
            {QStringLiteral("a red dragon over the sea"), QStringLiteral("Watercolor")},
            {QStringLiteral("Café in Zürich at night"), QStringLiteral("Watercolor")},
            {QStringLiteral("🐉 breathing fire"), QStringLiteral("Anime")},
            {QStringLiteral("a sign that says \"OPEN\""), QStringLiteral("Normal")},
            {QStringLiteral("cats AND dogs OR NOT birds"), QStringLiteral("Normal")},
            {QStringLiteral("Кот на крыше"), QStringLiteral("Anime")},
        };
        qint64 second = 0;
        // Starting at second 1, each picture gets a distinct time, so the newest-first order is
        // fixed.
        for (const auto &[prompt, pictureStyle] : pictures)
            QVERIFY(m_library->add(made(prompt, pictureStyle, ++second), QByteArray("png")));
        LibraryQuery query;
        query.search = typed;
        query.style = style;
        QCOMPARE(prompts(query), expected);
    }

    // Pages follow one another without a gap or a repeat, also among pictures of the same second.
    void pagesCoverEverythingOnce()
    {
        for (int i = 0; i < 25; ++i)
            QVERIFY(m_library->add(made(QStringLiteral("picture %1").arg(i), QStringLiteral("Normal"), i / 3), QByteArray("png")));
        LibraryQuery query;
        query.limit = 10;
        QStringList seen;
        // 25 pictures in pages of 10 come back as 10, 10, 5 and then an empty page, which ends the
        // loop.
        for (int page = 0; page < 4; ++page) {
            const auto entries = m_library->list(query);
            QVERIFY(entries);
            for (const LibraryEntry &entry : entries.value())
                seen.append(entry.prompt);
            if (entries.value().isEmpty())
                break;
            // The cursor is the last row's time and id. With the time alone, rows sharing that
            // second would be skipped or repeated across the page boundary.
            query.before = std::pair{entries.value().last().createdAt, entries.value().last().id};
        }
        QCOMPARE(seen.size(), 25);
        QCOMPARE(std::set<QString>(seen.begin(), seen.end()).size(), size_t(25));
        // Newest first; within a second, the later addition first.
        QCOMPARE(seen.first(), QStringLiteral("picture 24"));
        QCOMPARE(seen.last(), QStringLiteral("picture 0"));
    }

    void removeTakesTheFileAndTheRecord()
    {
        const auto kept = m_library->add(made(QStringLiteral("lighthouse"), QStringLiteral("Normal"), 0), QByteArray("\x89PNG"));
        QVERIFY(kept);
        const QString path = m_library->picturePath(kept.value());
        QVERIFY(QFile::exists(path));
        // Prompts and pictures are the user's alone.
        QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(m_library->databasePath()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(m_library->pictureDirectory()).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(m_library->remove(kept.value().id));
        QVERIFY(!QFile::exists(path));
        // Both the count and the search show that the record is gone, not only the file.
        QCOMPARE(m_library->count().value(), 0);
        LibraryQuery query;
        query.search = QStringLiteral("lighthouse");
        QCOMPARE(prompts(query), QStringList{});

        // Removing the same id a second time fails with NotFound instead of succeeding again.
        const Status again = m_library->remove(kept.value().id);
        QVERIFY(!again);
        QCOMPARE(again.error().code(), int(PictureLibrary::NotFound));
    }

    void publishingIsRecorded()
    {
        const auto kept = m_library->add(made(QStringLiteral("harbour"), QStringLiteral("Normal"), 0), QByteArray("png"));
        QVERIFY(kept);
        QVERIFY(!kept.value().published);
        const QUrl url(QStringLiteral("https://firebasestorage.googleapis.com/v0/b/x/o/generations%2Fa.png?alt=media"));
        QVERIFY(m_library->markPublished(kept.value().id, url, QStringLiteral("generations/abc")));
        const auto read = m_library->entry(kept.value().id);
        QVERIFY(read);
        QVERIFY(read.value().published);
        QCOMPARE(read.value().feedUrl, url);
        QCOMPARE(read.value().feedDocument, QStringLiteral("generations/abc"));
        // Marking a picture as published leaves its creation time unchanged.
        QCOMPARE(read.value().createdAt, kStart);
        // An id that does not exist makes markPublished fail.
        QVERIFY(!m_library->markPublished(kept.value().id + 100, url, QString()));
    }

    // A picture that cannot be written leaves no record behind.
    void aPictureThatCannotBeWrittenIsNotRecorded()
    {
        QVERIFY(m_library->count());
        // A plain file then takes the picture directory's name, so writing any picture into it
        // fails.
        QVERIFY(QDir(m_library->pictureDirectory()).removeRecursively());
        QFile blocker(m_library->pictureDirectory());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto kept = m_library->add(made(QStringLiteral("lost"), QStringLiteral("Normal"), 0), QByteArray("png"));
        QVERIFY(!kept);
        QCOMPARE(kept.error().code(), int(PictureLibrary::WriteFailed));
        // The failed write leaves no record behind.
        QCOMPARE(m_library->count().value(), 0);
    }

    // Pictures made before the library existed come in as records of the feed's copies.
    void recordsWithoutAFile()
    {
        QList<LibraryEntry> earlier;
        for (int i = 0; i < 3; ++i) {
            LibraryEntry entry = made(QStringLiteral("earlier %1").arg(i), QStringLiteral("Normal"), i);
            entry.feedUrl = QUrl(QStringLiteral("https://example.com/%1.png").arg(i));
            entry.published = true;
            earlier.append(entry);
        }
        // addRecords returns how many records it stored.
        QCOMPARE(m_library->addRecords(earlier).value(), 3);
        const auto listed = m_library->list({});
        QVERIFY(listed);
        QCOMPARE(listed.value().size(), 3);
        // "earlier 2" has the latest time (i = 2), so it is listed first.
        QCOMPARE(listed.value().first().prompt, QStringLiteral("earlier 2"));
        // Imported records have no file name and write nothing into the picture directory.
        QVERIFY(listed.value().first().fileName.isEmpty());
        QCOMPARE(listed.value().first().feedUrl, QUrl(QStringLiteral("https://example.com/2.png")));
        QVERIFY(QDir(m_library->pictureDirectory()).isEmpty());
        // A record without a file can still be removed.
        QVERIFY(m_library->remove(listed.value().first().id));
        QCOMPARE(m_library->count().value(), 2);
    }

    void stepsAreRemembered()
    {
        QCOMPARE(m_library->hasDone(QStringLiteral("history import")).value(), false);
        QVERIFY(m_library->setDone(QStringLiteral("history import")));
        // Marking a step done a second time also succeeds.
        QVERIFY(m_library->setDone(QStringLiteral("history import")));
        QCOMPARE(m_library->hasDone(QStringLiteral("history import")).value(), true);
    }

    // A library file that is not a database, or one cut short, is set aside and a new library
    // starts: adding keeps working instead of failing forever.
    void aDamagedDatabaseIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("other bytes") << QByteArray(8192, 'x');
        // The database header followed by 4096 filler bytes: a file that looks like a database but
        // is cut short.
        QTest::newRow("a cut-short database") << QByteArray("SQLite format 3\0").append(QByteArray(4096, '\xff'));
    }
    void aDamagedDatabaseIsSetAside()
    {
        QFETCH(QByteArray, content);
        // Its own counter and a "damaged" prefix keep these directories apart from the ones init
        // creates.
        static int folder = 0;
        const QString directory = m_root.filePath(QStringLiteral("damaged%1").arg(++folder));
        QVERIFY(QDir().mkpath(directory));
        {
            QFile file(directory + QStringLiteral("/library.sqlite"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PictureLibrary library(directory);
        const auto added = library.add(made(QStringLiteral("a fox"), QStringLiteral("Watercolor"), 0), QByteArray("png"));
        QVERIFY2(added.ok(), qPrintable(added.ok() ? QString() : added.error().describe()));
        QCOMPARE(prompts(library), QStringList{QStringLiteral("a fox")});
        QFile aside(directory + QStringLiteral("/library.sqlite.broken"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The damaged file is kept byte for byte under the .broken name, next to the new library.
        QCOMPARE(aside.readAll(), content);
    }
};

PIXOVERA_TEST_MAIN(TestPictureLibrary)
#include "tst_picturelibrary.moc"
