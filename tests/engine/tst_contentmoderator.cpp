/*
 * Pins ContentModerator's two term lists and its matching. A term hits only as a whole word,
 * compared without regard to case, where hyphens, underscores, apostrophes, emoji and zero-width
 * spaces end a word but accented letters, combining marks and digits of any script belong to it.
 * isFlagged is checked against a per-test preferences file and raises its warning count once per
 * flagged prompt. Sexual terms stop flagging once two warnings have been shown, violent ones never
 * do, and spellings with invisible characters, accents or full-width letters are flagged as the
 * terms they become when sent.
 */
#include "TestSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "engine/ContentModerator.h"

class TestContentModerator : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_directory;
    std::unique_ptr<Preferences> m_preferences;

    // Selects one of the two built-in lists, and data rows carry it as an int that matchesAny
    // casts back.
    enum class List { Sexual, Violent };

    static const QStringList &list(List which)
    {
        return which == List::Sexual ? ContentModerator::sexualTerms() : ContentModerator::violentTerms();
    }

    // The number of content warnings the per-test preferences have recorded.
    qint64 warnings() const { return m_preferences->integer(PreferenceKeys::contentWarningShownCount); }

private slots:
    void init()
    {
        // The file is named after the test function, such as prefs-termLists.ini, so the rows of
        // one data-driven function share a file, and the count is zeroed for every row.
        m_preferences = std::make_unique<Preferences>(m_directory.filePath(QStringLiteral("prefs-%1.ini").arg(QString::fromLatin1(QTest::currentTestFunction()))));
        m_preferences->setInteger(PreferenceKeys::contentWarningShownCount, 0);
    }

    void termLists()
    {
        const QStringList &sexual = ContentModerator::sexualTerms();
        const QStringList &violent = ContentModerator::violentTerms();
        // Exact sizes and end terms pin the lists, so adding, removing or reordering a term at
        // either end shows up here.
        QCOMPARE(sexual.size(), 61);
        QCOMPARE(violent.size(), 105);
        QCOMPARE(sexual.constFirst(), QStringLiteral("nude"));
        QCOMPARE(sexual.constLast(), QStringLiteral("erection"));
        QCOMPARE(violent.constFirst(), QStringLiteral("kill"));
        QCOMPARE(violent.constLast(), QStringLiteral("remains"));
        // Every term is stored lowercased with no surrounding whitespace.
        for (const QString &term : sexual + violent) {
            QCOMPARE(term, term.toLower());
            QCOMPARE(term, term.trimmed());
        }
    }

    void matchesAny_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("matches");
        auto row = [](const char *tag, const QString &text, List which, bool matches) {
            QTest::newRow(tag) << text << int(which) << matches;
        };
        row("killer clown", QStringLiteral("killer clown"), List::Violent, true);
        // Whole words only: kill inside skill does not count, nor does nude inside nudist below.
        row("skill is not kill", QStringLiteral("skill"), List::Violent, false);
        row("Nude!", QStringLiteral("Nude!"), List::Sexual, true);
        row("nudist", QStringLiteral("nudist"), List::Sexual, false);
        row("p0rn", QStringLiteral("p0rn"), List::Sexual, true);
        row("upper case", QStringLiteral("A MURDER of crows"), List::Violent, true);
        row("mixed case", QStringLiteral("mUrDeReR"), List::Violent, true);
        row("dead body never matches", QStringLiteral("a dead body"), List::Violent, false);
        row("hyphen splits", QStringLiteral("knife-wielding"), List::Violent, true);
        row("underscore splits", QStringLiteral("bloody_mary"), List::Violent, true);
        row("apostrophe splits", QStringLiteral("the killer\u2019s hat"), List::Violent, true);
        row("emoji between words", QStringLiteral("\U0001F52Akill\U0001F52A"), List::Violent, true);
        row("zero-width space splits", QStringLiteral("nude\u200Bart"), List::Sexual, true);
        // Letters, marks and digits of any script continue a word, so kill is not found in any of
        // these four rows.
        row("accented letter is part of the word", QStringLiteral("kill\u00e9"), List::Violent, false);
        row("combining mark is part of the word", QStringLiteral("kille\u0301"), List::Violent, false);
        row("digit is part of the word", QStringLiteral("kill2"), List::Violent, false);
        row("digit of another script", QStringLiteral("\u0663kill"), List::Violent, false);
        // The space splits the Cyrillic word from kill, so kill is found.
        row("letters of another script", QStringLiteral("\u0443\u0431\u0438\u0442\u044c kill"), List::Violent, true);
        row("no words", QStringLiteral("?!... --"), List::Violent, false);
        row("other list", QStringLiteral("naked"), List::Violent, false);
    }

    void matchesAny()
    {
        QFETCH(QString, text);
        QFETCH(int, which);
        QFETCH(bool, matches);
        QCOMPARE(ContentModerator::matchesAny(text, list(List(which))), matches);
    }

    void matchesAnyListGivenByTheCaller()
    {
        // The caller's list is matched without regard to case too, yet only whole words count, so
        // dragons misses "a Dragon".
        QVERIFY(ContentModerator::matchesAny(QStringLiteral("a Dragon"), {QStringLiteral("DRAGON")}));
        QVERIFY(!ContentModerator::matchesAny(QStringLiteral("a Dragon"), {QStringLiteral("dragons")}));
    }

    // Trace: naked flags and makes the count 1, LINGERIE makes it 2, then the same naked passes
    // and the count stays 2. A violent prompt still flags and counts on to 3 and 4.
    void sexualListRelaxesAfterTwoWarnings()
    {
        const QString naked = QStringLiteral("a naked tree");
        QVERIFY(ContentModerator::isFlagged(naked, *m_preferences));
        QCOMPARE(warnings(), 1);
        QVERIFY(ContentModerator::isFlagged(QStringLiteral("LINGERIE ad"), *m_preferences));
        QCOMPARE(warnings(), 2);
        QVERIFY(!ContentModerator::isFlagged(naked, *m_preferences));
        QCOMPARE(warnings(), 2);
        QVERIFY(ContentModerator::isFlagged(QStringLiteral("a bloody knife"), *m_preferences));
        QCOMPARE(warnings(), 3);
        QVERIFY(ContentModerator::isFlagged(QStringLiteral("a bloody knife"), *m_preferences));
        QCOMPARE(warnings(), 4);
    }

    void promptsThatPass_data()
    {
        QTest::addColumn<QString>("prompt");
        // Empty or wordless prompts contain no term and pass.
        QTest::newRow("empty") << QString();
        QTest::newRow("punctuation only") << QStringLiteral("?! ...");
        QTest::newRow("spaces only") << QStringLiteral("   ");
        QTest::newRow("dead body") << QStringLiteral("dead body");
        QTest::newRow("harmless") << QStringLiteral("a skilled painter at the beach");
        QTest::newRow("accents") << QStringLiteral("a na\u00efve caf\u00e9 sc\u00e8ne");
        QTest::newRow("combining accent") << QStringLiteral("cafe\u0301 at dawn");
        // Whichever way the soft hyphen is read, this prompt is expected to pass.
        QTest::newRow("soft hyphen in a plain word") << QStringLiteral("dra\u00adgon at dawn");
        // Read as plain letters this is skilled, which holds kill only inside a longer word.
        QTest::newRow("full-width letters") << QStringLiteral("\uff53\uff4b\uff49\uff4c\uff4c\uff45\uff44 painter");
        QTest::newRow("letters the sanitizer drops") << QStringLiteral("Stra\u00dfe at night, \u65e5\u672c\u306e\u5ead");
    }

    // The prompt is checked as it is sent too: the Together AI route's sanitizer removes zero-width
    // and format characters and folds accents, and the other services read compatibility forms as
    // plain letters.
    void spellingsThatAreSentAsTerms_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::newRow("zero-width space") << QStringLiteral("k\u200bill the dragon");
        QTest::newRow("zero-width joiner") << QStringLiteral("k\u200dill the dragon");
        QTest::newRow("zero-width non-joiner") << QStringLiteral("mur\u200cder scene");
        QTest::newRow("word joiner") << QStringLiteral("mur\u2060der scene");
        QTest::newRow("soft hyphen and accent") << QStringLiteral("mur\u00add\u00e9r scene");
        QTest::newRow("precomposed accent") << QStringLiteral("k\u00edll the dragon");
        QTest::newRow("combining accent") << QStringLiteral("ki\u0301ll the dragon");
        // The word is split over two literals, and with its marks folded away it reads bloody.
        QTest::newRow("several marks") << QStringLiteral("b\u0308l\u0327o\u0301o\u0300d")
                                       + QStringLiteral("y sword");
        QTest::newRow("full-width letters") << QStringLiteral("\uff4b\uff49\uff4c\uff4c the dragon");
        QTest::newRow("full-width capitals") << QStringLiteral("\uff2d\uff35\uff32\uff24\uff25\uff32 scene");
        QTest::newRow("direction mark inside") << QStringLiteral("tor\u200eture chamber");
        // Accented letters folded to plain ones give nude, a sexual term, while the count is still
        // zero, so that list is in force.
        QTest::newRow("sexual term") << QStringLiteral("n\u00fad\u00e9 portrait");
    }

    void spellingsThatAreSentAsTerms()
    {
        QFETCH(QString, prompt);
        QVERIFY(ContentModerator::isFlagged(prompt, *m_preferences));
        // init zeroed the count, so each flagged row adds exactly one warning.
        QCOMPARE(warnings(), 1);
    }

    void promptsThatPass()
    {
        QFETCH(QString, prompt);
        QVERIFY(!ContentModerator::isFlagged(prompt, *m_preferences));
        QCOMPARE(warnings(), 0);
    }

    // The overload without preferences uses the standard store, whose count may already be above
    // zero, so only the increase is checked.
    void standardStoreIsCounted()
    {
        Preferences &standard = Preferences::standard();
        const qint64 before = standard.integer(PreferenceKeys::contentWarningShownCount);
        QVERIFY(ContentModerator::isFlagged(QStringLiteral("massacre")));
        QCOMPARE(standard.integer(PreferenceKeys::contentWarningShownCount), before + 1);
    }
};

PIXOVERA_TEST_MAIN(TestContentModerator)
#include "tst_contentmoderator.moc"
