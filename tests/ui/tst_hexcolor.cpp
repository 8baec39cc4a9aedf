/*
 * Table-driven checks of colorFromHex. Each row pairs an input text with the colour it must yield,
 * covering six, eight and three digit forms and symbols stripped at both ends, and naming the
 * inputs that must fall back to opaque black.
 */
#include "TestSupport.h"

#include "ui/common/HexColor.h"

class TestHexColor : public QObject
{
    Q_OBJECT

private slots:
    void colors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("6 digits") << QStringLiteral("#3B82F6") << QColor(0x3B, 0x82, 0xF6, 255);
        QTest::newRow("lower case") << QStringLiteral("#3b82f6") << QColor(0x3B, 0x82, 0xF6, 255);
        QTest::newRow("8 digits, alpha first") << QStringLiteral("#80FF0000") << QColor(255, 0, 0, 0x80);
        // Each short digit is multiplied by 17, so F gives 255 and A gives 170.
        QTest::newRow("3 digits times 17") << QStringLiteral("#F0A") << QColor(255, 0, 170, 255);
        QTest::newRow("no number sign") << QStringLiteral("00FF00") << QColor(0, 255, 0, 255);
        QTest::newRow("symbols stripped both ends") << QStringLiteral("  ##123456;) ") << QColor(0x12, 0x34, 0x56);
        QTest::newRow("4 digits is black") << QStringLiteral("#1234") << QColor(0, 0, 0, 255);
        QTest::newRow("empty is black") << QString() << QColor(0, 0, 0, 255);
        QTest::newRow("not hex, 6 long, is black") << QStringLiteral("#GGGGGG") << QColor(0, 0, 0, 255);
        // Only the two digits before X are read, giving 0x12; that value fills the low byte, so
        // only blue is set.
        QTest::newRow("hex stops at first non-digit") << QStringLiteral("#12XY56") << QColor(0, 0, 0x12, 255);
        QTest::newRow("inner symbol counts as a digit") << QStringLiteral("#12-3456") << QColor(0, 0, 0, 255);
        QTest::newRow("8 digits, zero alpha") << QStringLiteral("#00FFFFFF") << QColor(255, 255, 255, 0);
    }

    void colors()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        const QColor color = colorFromHex(text);
        // Comparing packed rgba values checks alpha along with the three colour channels.
        QCOMPARE(color.rgba(), expected.rgba());
    }
};

PIXOVERA_TEST_MAIN(TestHexColor)
#include "tst_hexcolor.moc"
