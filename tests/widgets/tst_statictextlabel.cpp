/*
 * Checks that StaticTextLabel, a QLabel whose text layout is kept between paints, draws its text
 * where a QLabel with the same text, font, alignment and style sheet would. Both labels are
 * rendered onto white, and the bounding boxes of their non-white pixels and their size hints are
 * compared. A second test changes the text, font and colour to check that the kept layout is
 * rebuilt each time.
 */
#include "TestSupport.h"

#include "platform/widgets/StaticTextLabel.h"

#include <QImage>

namespace {

const QSize kArea(240, 60);

// The rectangle of the pixels that differ from the white background.
QRect ink(QWidget &label)
{
    // Both labels are resized to the same area before rendering, so their alignments place text
    // against the same bounds.
    label.resize(kArea);
    QImage picture(kArea, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    // Rendering with only DrawChildren leaves out the window background, so the white fill shows
    // wherever the label paints nothing.
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each edge is compared on its own, so a box shifted or resized by up to tolerance pixels on any
// side still counts as near.
bool near(const QRect &a, const QRect &b, int tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
        && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

QFont testFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The emoji family is listed as a fallback, so the emoji row draws with the same font in both
    // labels.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// Registers Qt::Alignment so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Qt::Alignment)

class StaticTextLabelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Laid out once, the text must still land where a QLabel puts it.
    void drawsWhereALabelDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::Alignment>("alignment");

        const Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("left, middle") << QStringLiteral("Pixovera") << leftMiddle;
        QTest::newRow("with an emoji") << QStringLiteral("Pixovera🪄") << leftMiddle;
        QTest::newRow("centred") << QStringLiteral("Pixovera") << Qt::Alignment(Qt::AlignCenter);
        QTest::newRow("right, bottom") << QStringLiteral("Pixovera") << (Qt::AlignRight | Qt::AlignBottom);
        QTest::newRow("top") << QStringLiteral("Pixovera") << (Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("right to left") << QStringLiteral("שלום עולם") << leftMiddle;
    }
    void drawsWhereALabelDraws()
    {
        QFETCH(QString, text);
        QFETCH(Qt::Alignment, alignment);

        QLabel label(text);
        StaticTextLabel fast(text);
        // The same settings go to both labels through QLabel pointers, so the only difference is
        // the class.
        for (QLabel *each : {&label, static_cast<QLabel *>(&fast)}) {
            each->setFont(testFont(22));
            each->setAlignment(alignment);
            each->setStyleSheet(QStringLiteral("color: black;"));
            // ensurePolished applies the style sheet now, before sizeHint and render read the font
            // and colour.
            each->ensurePolished();
        }
        const QRect expected = ink(label);
        // Without this guard, two empty boxes would compare as near and the test would pass
        // without drawing anything.
        QVERIFY(!expected.isEmpty());
        const QRect drawn = ink(fast);
        QVERIFY2(near(drawn, expected, 1), qPrintable(QStringLiteral("drawn at %1,%2 %3x%4, a label draws at %5,%6 %7x%8")
                                                          .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                                          .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
        QCOMPARE(fast.sizeHint().height(), label.sizeHint().height());
        // Height hints must match exactly, and width hints may differ by one pixel of rounding.
        QVERIFY(std::abs(fast.sizeHint().width() - label.sizeHint().width()) <= 1);
    }

    // The layout is kept, so it must follow the text, the font and the colour when they change.
    void followsChanges()
    {
        StaticTextLabel label(QStringLiteral("Pix"));
        label.setFont(testFont(16));
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const QSize small = label.sizeHint();
        const QRect smallInk = ink(label);

        label.setText(QStringLiteral("Pixovera"));
        QVERIFY(label.sizeHint().width() > small.width());
        QVERIFY(ink(label).width() > smallInk.width());

        label.setFont(testFont(28));
        QVERIFY(label.sizeHint().height() > small.height());
        QVERIFY(ink(label).height() > smallInk.height());

        // Changing only the style sheet must also change the drawn colour.
        label.setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
        label.ensurePolished();
        QImage picture(kArea, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        // The default render flags also paint the background, and that stays whitish, so only text
        // pixels can be red.
        label.render(&picture);
        bool red = false;
        for (int y = 0; y < picture.height() && !red; ++y)
            for (int x = 0; x < picture.width() && !red; ++x)
                red = qRed(picture.pixel(x, y)) > 150 && qGreen(picture.pixel(x, y)) < 60;
        QVERIFY(red);
        QCOMPARE(label.text(), QStringLiteral("Pixovera"));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(StaticTextLabelTest)
#include "tst_statictextlabel.moc"
