#include "TestSupport.h"

#include "platform/Base64.h"

#include <QRandomGenerator>

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random{quint32(size)};
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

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
    // Pieces or not, the outcome is that of Qt's strict decoder on the whole text.
    void decodesLikeTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pieceLength");
        QTest::addColumn<bool>("valid");
        const QByteArray large = randomBytes(3 * 1024 * 1024 + 2).toBase64();
        QTest::newRow("megabytes, default pieces") << large << 512 * 1024 << true;
        QTest::newRow("empty") << QByteArray() << 8 << true;
        QTest::newRow("shorter than a piece") << QByteArray("aGVsbG8=") << 16 << true;
        QTest::newRow("padding in the last piece") << randomBytes(31).toBase64() << 8 << true;
        QTest::newRow("no padding at the end") << randomBytes(31).toBase64(QByteArray::OmitTrailingEquals) << 8 << true;
        QTest::newRow("pieces not a multiple of four") << randomBytes(100).toBase64() << 10 << true;
        QByteArray badInMiddle = large;
        badInMiddle[700 * 1024] = '*';
        QTest::newRow("bad character in a middle piece") << badInMiddle << 512 * 1024 << false;
        QByteArray lineBreak = randomBytes(60).toBase64();
        lineBreak.insert(12, '\n');
        QTest::newRow("line break") << lineBreak << 8 << false;
        QTest::newRow("padding inside") << QByteArray("aGVsbG8=aGVsbG8=") << 8 << false;
        QTest::newRow("url alphabet") << QByteArray("__--aGVsbG8gd29ybGQ_") << 8 << false;
    }
    void decodesLikeTheWholeText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, pieceLength);
        QFETCH(bool, valid);
        const auto decoded = Base64::decodeStrict(text, pieceLength);
        QCOMPARE(decoded.has_value(), valid);
        QCOMPARE(decoded, qtDecoding(text));
    }
};

PIXOVERA_TEST_MAIN(TestBase64)

#include "tst_base64.moc"
