/*
 * Checks that the Fonts helper picks the intended installed faces. It verifies that product face
 * names map to specific families and weights at an exact pixel size, and that the system face
 * honours point size, weight and italics. It also checks that colour emoji render in colour inside
 * a QLabel, and that Arabic text shapes into Amiri glyphs whichever face is set. Most tests skip
 * when the needed family is missing, but the Arabic test fails instead. A custom main builds a
 * TestEnvironment and a QApplication before handing control to QTest.
 */
#include "TestSupport.h"

#include "ui/common/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a name passed to Fonts::named with the family and weight that QFontInfo must
    // report after font matching. The last row shows that a name with no mapping, here Futura,
    // falls back to Inter at normal weight.
    void productFaces_data()
    {
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::newRow("SignPainter") << QStringLiteral("SignPainter") << QStringLiteral("Dancing Script") << int(QFont::Bold);
        QTest::newRow("Avenir-Black") << QStringLiteral("Avenir-Black") << QStringLiteral("Inter") << int(QFont::Black);
        QTest::newRow("Avenir-Medium") << QStringLiteral("Avenir-Medium") << QStringLiteral("Inter") << int(QFont::Medium);
        QTest::newRow("Helvetica-Bold") << QStringLiteral("Helvetica-Bold") << QStringLiteral("Liberation Sans")
                                        << int(QFont::Bold);
        QTest::newRow("unknown name takes the system face") << QStringLiteral("Futura") << QStringLiteral("Inter")
                                                            << int(QFont::Normal);
    }

    void productFaces()
    {
        QFETCH(QString, productName);
        QFETCH(QString, family);
        QFETCH(int, weight);
        // Skips rather than fails when the family is absent, because QFontInfo reports the face
        // actually matched, which would then be some substitute.
        if (!QFontDatabase::hasFamily(family))
            QSKIP("the face is not installed here");
        const QFont font = Fonts::named(productName, 27);
        const QFontInfo info(font);
        QCOMPARE(info.family(), family);
        QCOMPARE(info.weight(), weight);
        // The size handed to Fonts::named is checked as a pixel size, so 27 must come back as
        // exactly 27 pixels.
        QCOMPARE(info.pixelSize(), 27);
    }

    void systemFace_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::newRow("caption, italic 14") << qreal(14) << int(QFont::Normal) << true;
        QTest::newRow("button, bold 15") << qreal(15) << int(QFont::Bold) << false;
        QTest::newRow("title, bold 28") << qreal(28) << int(QFont::Bold) << false;
    }

    void systemFace()
    {
        QFETCH(qreal, points);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        if (!QFontDatabase::hasFamily(QStringLiteral("Inter")))
            QSKIP("Inter is not installed here");
        // The weight column is stored as an int and cast back to QFont::Weight here, because the
        // row data and QFontInfo::weight() both use plain ints.
        const QFontInfo info(Fonts::system(points, QFont::Weight(weight), italic));
        QCOMPARE(info.family(), QStringLiteral("Inter"));
        QCOMPARE(info.pixelSize(), qRound(points)); // a point is one device-independent pixel
        QCOMPARE(info.weight(), weight);
        QCOMPARE(info.italic(), italic);
    }

    void emojiInLabelsAreInColour_data()
    {
        QTest::addColumn<QFont>("font");
        // One row uses the script title face and one uses the system face, so colour emoji must be
        // reachable from both through fallback.
        QTest::newRow("title face") << Fonts::named(QStringLiteral("SignPainter"), 36);
        QTest::newRow("system face") << Fonts::system(25);
    }

    void emojiInLabelsAreInColour()
    {
        QFETCH(QFont, font);
        if (!QFontDatabase::hasFamily(QStringLiteral("Noto Color Emoji")))
            QSKIP("no colour emoji face installed here");
        QLabel label(QStringLiteral("Pixovera🪄"));
        label.setFont(font);
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Window, Qt::white);
        label.setPalette(palette);
        label.setAutoFillBackground(true);
        label.adjustSize();
        // Black text on a white filled background gives pixels of zero saturation, including the
        // grey anti-aliased edges. Only a colour glyph can push a pixel's saturation above 120 on
        // QColor's 0 to 255 HSV scale, and more than 20 such pixels counts as a wand drawn in
        // colour.
        const QImage shot = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int coloured = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                coloured += QColor(shot.pixel(x, y)).hsvSaturation() > 120;
        QVERIFY2(coloured > 20, "the wand is drawn in grey");
    }

    void arabicIsDrawnInAnArabicFace_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("caption, italic 14") << Fonts::system(14, QFont::Normal, true);
        QTest::newRow("button, bold 17") << Fonts::system(17, QFont::Bold);
        QTest::newRow("title face") << Fonts::named(QStringLiteral("SignPainter"), 36);
    }

    void arabicIsDrawnInAnArabicFace()
    {
        QFETCH(QFont, font);
        // Prompts come in any script; the packages bring an Arabic face and the fonts reach it.
        QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Amiri")), "fonts-hosny-amiri is not installed");
        // Laying out a single line is enough to shape the word and fill glyphRuns. Every run must
        // come from Amiri, so each font in the rows, the script title face included, has to fall
        // back to it.
        QTextLayout layout(QStringLiteral("منارة"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun &run : runs) {
            QCOMPARE(run.rawFont().familyName(), QStringLiteral("Amiri"));
            for (const quint32 glyph : run.glyphIndexes())
                QVERIFY(glyph != 0); // no empty boxes
        }
    }
};

int main(int argc, char *argv[])
{
    // Declared before QApplication, so it is destroyed after it, since locals are destroyed in
    // reverse order. qExec gets the command line so that single test functions or rows can be
    // chosen there.
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestFonts tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_fonts.moc"
