#include "TestSupport.h"

#include "platform/images/PngEncoder.h"

#include <QColorSpace>
#include <QPainter>
#include <QRandomGenerator>

namespace {

QImage noisy(QSize size, QImage::Format format, quint32 seed)
{
    QImage image(size, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, int(random.bounded(256)), int(random.bounded(256))));
    }
    return image;
}

// Flat art: areas of one colour and a gradient, where run-length coding alone does badly.
QImage flat(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 244, 230));
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), gradient);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRect(QPoint(size.width() / 3, size.height() / 3), size / 3));
    return image;
}

} // namespace

class TestPngEncoder : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the strips and the compression chosen for each, the stream decodes to the same pixels.
    void decodesToTheSamePixels_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("one pixel") << noisy(QSize(1, 1), QImage::Format_RGB32, 1) << false;
        QTest::newRow("one row") << noisy(QSize(300, 1), QImage::Format_RGB32, 2) << false;
        QTest::newRow("one column") << noisy(QSize(1, 300), QImage::Format_RGB32, 3) << false;
        QTest::newRow("fewer rows than a strip") << noisy(QSize(70, 63), QImage::Format_RGB32, 4) << false;
        QTest::newRow("many strips, noisy") << noisy(QSize(257, 1031), QImage::Format_RGB32, 5) << false;
        QTest::newRow("many strips, flat") << flat(QSize(640, 1024)) << false;
        QTest::newRow("alpha") << noisy(QSize(200, 300), QImage::Format_ARGB32, 6) << true;
        QTest::newRow("premultiplied alpha") << noisy(QSize(64, 600), QImage::Format_ARGB32_Premultiplied, 7) << true;
        QTest::newRow("grey") << noisy(QSize(90, 200), QImage::Format_Grayscale8, 8) << false;
    }
    void decodesToTheSamePixels()
    {
        QFETCH(QImage, image);
        QFETCH(bool, alpha);
        const QByteArray png = PngEncoder::encode(image);
        QImage decoded;
        QVERIFY(decoded.loadFromData(png, "PNG"));
        QCOMPARE(decoded.size(), image.size());
        QCOMPARE(decoded.hasAlphaChannel(), alpha);
        const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
        QCOMPARE(decoded.convertToFormat(format), image.convertToFormat(format));
    }

    void nullPictureGivesNothing() { QVERIFY(PngEncoder::encode(QImage()).isEmpty()); }

    void otherColourSpacesAreWrittenAsSrgb()
    {
        QImage image = flat(QSize(64, 64));
        image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        QImage expected = image;
        expected.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
        QImage decoded;
        QVERIFY(decoded.loadFromData(PngEncoder::encode(image), "PNG"));
        // The file names no colour space: its pixels are read as sRGB.
        decoded.setColorSpace(QColorSpace(QColorSpace::SRgb));
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB888), expected.convertToFormat(QImage::Format_RGB888));
    }
};

PIXOVERA_TEST_MAIN(TestPngEncoder)

#include "tst_pngencoder.moc"
