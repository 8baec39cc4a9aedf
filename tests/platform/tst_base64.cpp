/*
 * Checks Base64::decodeStrict against Qt's own decoder running with errors aborting. For every
 * row, the two must agree on whether the text is valid and on the decoded bytes. Random inputs are
 * seeded from their size, so each row is the same on every run.
 */
#include "TestSupport.h"

#include "platform/Base64.h"

#include <QRandomGenerator>

namespace {

// Seeding with the size makes the bytes reproducible, and different sizes give different data.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random{quint32(size)};
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// With AbortOnBase64DecodingErrors, Qt reports a bad character instead of skipping it, and that
// failure becomes nullopt here.
std::optional<QByteArray> qtDecoding(const QByteArray &text)
{
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional<QByteArray>(decoded.decoded) : std::nullopt;
}

} // namespace

class TestBase64 : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the text, the outcome is that of Qt's strict decoder.
    void decodesLikeQt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // 3 MiB is a multiple of 3, so the extra 2 bytes leave a last group of three characters
        // and one '='.
        QTest::newRow("megabytes") << randomBytes(3 * 1024 * 1024 + 2).toBase64() << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("one padding") << QByteArray("aGVsbG8=") << true;
        QTest::newRow("two paddings") << QByteArray("aGVsbG8gd29yaA==") << true;
        QTest::newRow("no padding, two left over") << QByteArray("aGVsbG8") << true;
        QTest::newRow("no padding, three left over") << QByteArray("aGVsbA") << true;
        // Five characters leave a single one that cannot hold a whole byte. The row expects it to
        // count as valid, as it does for Qt.
        QTest::newRow("one character left over") << QByteArray("aGVsb") << true;
        QTest::newRow("every byte value") << randomBytes(4096).toBase64() << true;
        QByteArray badInMiddle = randomBytes(3000).toBase64();
        // 3000 bytes encode to 4000 characters, so position 2000 falls well inside the text.
        badInMiddle[2000] = '*';
        QTest::newRow("bad character in the middle") << badInMiddle << false;
        QTest::newRow("bad character at the end") << QByteArray("aGVsbG8*") << false;
        // UTF-8 bytes above 0x7f are outside the alphabet.
        QTest::newRow("high byte") << QByteArray("aGVs\xc3\xa9" "bG8=") << false;
        QByteArray lineBreak = randomBytes(60).toBase64();
        // Strict decoding takes no white space, so a line break fails the whole text.
        lineBreak.insert(12, '\n');
        QTest::newRow("line break") << lineBreak << false;
        QTest::newRow("padding inside") << QByteArray("aGVsbG8=aGVsbG8=") << false;
        // Seven characters with padding are not whole four-character groups.
        QTest::newRow("padding, length not whole groups") << QByteArray("aGVsbA=") << false;
        QTest::newRow("three paddings") << QByteArray("aGVsb===") << false;
        QTest::newRow("only padding") << QByteArray("====") << false;
        QTest::newRow("padding then a character") << QByteArray("aGVsbG=8") << false;
        // '-' and '_' belong only to the URL alphabet, and plain Base64Encoding is asked for.
        QTest::newRow("url alphabet") << QByteArray("__--aGVsbG8gd29ybGQ_") << false;
    }
    void decodesLikeQt()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const auto decoded = Base64::decodeStrict(text);
        QCOMPARE(decoded.has_value(), valid);
        // Comparing the optionals checks validity and decoded bytes together.
        QCOMPARE(decoded, qtDecoding(text));
    }
};

PIXOVERA_TEST_MAIN(TestBase64)

#include "tst_base64.moc"
