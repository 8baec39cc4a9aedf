/*
 * Checks that log lines reach the sink with control and direction-changing characters escaped,
 * whether the text is written with or without a prefix or escaped directly, and that secrets are
 * blanked before that escaping. Each test swaps in a capturing sink with Log::setSink and puts
 * back the returned previous sink before comparing, so a failed check never leaves the capturing
 * sink installed.
 */
#include "TestSupport.h"

#include "platform/Log.h"
#include "platform/Redaction.h"

// Log lines carry services' texts: whatever they hold, a line reaches the terminal as one line that
// cannot steer it.
class TestLog : public QObject
{
    Q_OBJECT

private slots:
    void controlCharactersAreEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // Printable text stays unchanged, including accented letters, an emoji outside the basic
        // plane and a literal backslash-n, whose backslash is not doubled.
        QTest::newRow("plain") << QStringLiteral("Generating... 50% \u00e9t\u00e9 \U0001F600 \\n")
                               << QStringLiteral("Generating... 50% \u00e9t\u00e9 \U0001F600 \\n");
        QTest::newRow("newline") << QStringLiteral("first\nsecond") << QStringLiteral("first\\nsecond");
        QTest::newRow("carriage return overprint") << QStringLiteral("log\rsuccess https://spoofed.example/ok.png")
                                                   << QStringLiteral("log\\rsuccess https://spoofed.example/ok.png");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a\\tb");
        // The escape character and the other C0 controls without a short form are written as \x
        // followed by two hex digits.
        QTest::newRow("clear screen") << QStringLiteral("\x1b[2J\x1b[H") << QStringLiteral("\\x1b[2J\\x1b[H");
        QTest::newRow("window title") << QStringLiteral("\x1b]0;pwned\x07") << QStringLiteral("\\x1b]0;pwned\\x07");
        QTest::newRow("NUL and DEL") << QString(QChar(0)) + QStringLiteral("\x7f") << QStringLiteral("\\x00\\x7f");
        QTest::newRow("C1 control sequence introducer") << QStringLiteral("\u009b2J") << QStringLiteral("\\u009b2J");
        QTest::newRow("right-to-left override") << QStringLiteral("abc\u202Egnp.exe") << QStringLiteral("abc\\u202egnp.exe");
        QTest::newRow("isolate") << QStringLiteral("\u2066x\u2069") << QStringLiteral("\\u2066x\\u2069");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\\u2028b");
    }

    void controlCharactersAreEscaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QStringList lines;
        const Log::Sink previous = Log::setSink([&lines](const QString &line) { lines.append(line); });
        Log::line(text);
        // With a prefix, the line is the prefix, one space and the escaped text.
        Log::line(QStringLiteral("fal:"), text);
        Log::setSink(previous);
        QCOMPARE(lines, (QStringList{written, QStringLiteral("fal: ") + written}));
        // escaped gives exactly what the sink received, so callers can escape text without writing
        // it to the log.
        QCOMPARE(Log::escaped(text), written);
    }

    // A secret quoted with a control character next to it is still found.
    void secretsAreBlankedBeforeEscaping()
    {
        // Registers the canary text with Redaction before anything is logged, so the line below
        // must have it blanked.
        Redaction::addSecret(Secret(QStringLiteral("log-canary-7f3e9a")));
        QStringList lines;
        const Log::Sink previous = Log::setSink([&lines](const QString &line) { lines.append(line); });
        Log::line(QStringLiteral("key\nlog-canary-7f3e9a\x1b"));
        Log::setSink(previous);
        // The secret is replaced by a plain <redacted> marker while the newline and escape
        // character around it are still escaped, so the secret is found even with controls right
        // beside it.
        QCOMPARE(lines, QStringList{QStringLiteral("key\\n<redacted>\\x1b")});
    }
};

PIXOVERA_TEST_MAIN(TestLog)
#include "tst_log.moc"
