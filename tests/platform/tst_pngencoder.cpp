/*
 * Checks the PNG encoder by encoding synthetic pictures and reading them back through the image
 * decoder. Three helpers build the test pictures: a flat one with solid areas and a gradient, a
 * noisy "photographic" one with a fixed random seed, and a copy of that with an alpha pattern. The
 * data-driven cases compare the decoded pixels, check the picture-size limit against Qt's reader,
 * and check that a non-sRGB colour space is converted on write. A last case compares the output
 * size against a reference PNG from FakePictures::encoded.
 */
#include "TestSupport.h"

#include "fakes/FakePictures.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/PngEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// Smooth colour fields with fine grain, like a generated picture.
// Flat art: areas of one colour and a gradient, where run-length coding alone does badly.
QImage flat(QSize size)
{
    // The picture has no alpha and gets a single background colour first, so everything outside
    // the gradient and the ellipse stays one flat colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 244, 230));
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    // The gradient covers only the top-left quarter: on 640 × 1024 that is 320 × 512, and the rest
    // stays flat.
    painter.fillRect(QRect(QPoint(0, 0), size / 2), gradient);
    painter.setBrush(Qt::red);
    // The ellipse's bounding box starts a third of the way in and is a third of the size, so it
    // overlaps the gradient's corner.
    painter.drawEllipse(QRect(QPoint(size.width() / 3, size.height() / 3), size / 3));
    return image;
}

QImage photographic(QSize size, QImage::Format format)
{
    // The pixels start uninitialised; the fillRect over image.rect() below writes every one of
    // them.
    QImage image(size, format);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(0.5, QColor(220, 140, 60));
    gradient.setColorAt(1, QColor(20, 20, 30));
    painter.fillRect(image.rect(), gradient);
    // A fixed seed makes every picture the same on each run, so test rows and failures can be
    // reproduced.
    QRandomGenerator random(11);
    for (int i = 0; i < 120; ++i) {
        const QPointF centre(random.bounded(size.width()), random.bounded(size.height()));
        // Spot radii run from 10 to 89. Each spot fades from alpha 180 at its centre to fully
        // transparent.
        QRadialGradient spot(centre, 10 + random.bounded(80));
        spot.setColorAt(0, QColor::fromHsv(random.bounded(360), 150, 250, 180));
        spot.setColorAt(1, Qt::transparent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(spot);
        painter.drawEllipse(centre, spot.radius(), spot.radius());
    }
    // The painter must be ended before the pixels are read and written directly below.
    painter.end();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // bounded(9) yields 0 to 8, so the grain runs from -4 to +4. qBound clamps a red of
            // 253 plus 4 to 255. Alpha is carried over unchanged.
            const int grain = int(random.bounded(9)) - 4;
            image.setPixelColor(x, y, QColor(qBound(0, colour.red() + grain, 255), qBound(0, colour.green() + grain, 255),
                                             qBound(0, colour.blue() + grain, 255), colour.alpha()));
        }
    }
    return image;
}

QImage withAlpha(QSize size)
{
    // The pixels are not premultiplied, so changing alpha below leaves the colour channels as they
    // are.
    QImage image = photographic(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QColor colour = image.pixelColor(x, y);
            // For example, pixel (10, 5) gets alpha (70 + 15) % 256 = 85.
            colour.setAlpha((x * 7 + y * 3) % 256);
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

} // namespace

class TestPngEncoder : public QObject
{
    Q_OBJECT

private slots:
    void decodesToTheSamePixels_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::newRow("1x1") << photographic(QSize(1, 1), QImage::Format_RGB32);
        QTest::newRow("odd sizes") << photographic(QSize(3, 7), QImage::Format_RGB32);
        QTest::newRow("many strips") << photographic(QSize(301, 1024), QImage::Format_RGB32);
        QTest::newRow("many strips, flat") << flat(QSize(640, 1024));
        QTest::newRow("tall and narrow") << photographic(QSize(2, 700), QImage::Format_RGB32);
        QTest::newRow("alpha") << withAlpha(QSize(130, 257));
        // Converting to Format_Indexed8 gives the encoder palette input.
        QTest::newRow("indexed") << photographic(QSize(90, 70), QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
        // Converting to Format_Grayscale8 gives the encoder single-channel input.
        QTest::newRow("grayscale") << photographic(QSize(90, 70), QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8);
    }
    void decodesToTheSamePixels()
    {
        QFETCH(QImage, image);
        const QByteArray png = PngEncoder::encode(image);
        // Any output must begin with the PNG signature.
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        // QBuffer needs a non-const QByteArray, and png is const, so the buffer works on a copy.
        QByteArray copy = png;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // Qt's reader detects the format from the content alone, independently of the project's
        // decoder.
        QCOMPARE(QImageReader::imageFormat(&buffer), QByteArray("png"));
        // The result is checked for a value before it is dereferenced below.
        const auto decoded = ImageDecoder::decode(png);
        QVERIFY(decoded);
        // Both sides are brought to one 32-bit format so that indexed and grayscale inputs compare
        // by pixel values only. Alpha is kept only when the source has it.
        const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        QCOMPARE(decoded->convertToFormat(format), image.convertToFormat(format));
    }

    // At most 4096 × 4096 pixels are encoded: converting and filtering a larger picture would take
    // hundreds of megabytes.
    void pictureSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("encoded");
        QTest::newRow("null") << QSize() << false;
        // One row over the limit: 4096 × 4097 pixels.
        QTest::newRow("one row over") << QSize(4096, 4097) << false;
        // 8000 × 2100 = 16,800,000 pixels is over the 4096 × 4096 = 16,777,216 limit, even though
        // neither side exceeds 8192.
        QTest::newRow("long side within, pixels over") << QSize(8000, 2100) << false;
        // 8192 × 2048 is exactly 16,777,216 pixels and is accepted, so the limit counts pixels and
        // not the length of a side.
        QTest::newRow("at the limit") << QSize(8192, 2048) << true;
    }
    void pictureSizes()
    {
        QFETCH(QSize, size);
        QFETCH(bool, encoded);
        QImage image;
        // The null row leaves a default, null QImage.
        if (size.isValid()) {
            image = QImage(size, QImage::Format_Grayscale8);
            image.fill(Qt::gray);
        }
        QByteArray png = PngEncoder::encode(image);
        // An empty result means the encoder refused the picture.
        QCOMPARE(!png.isEmpty(), encoded);
        if (encoded) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::ReadOnly);
            // QImageReader::size reads only the header, so the large picture is not decoded here.
            QCOMPARE(QImageReader(&buffer).size(), size);
        }
    }

    void otherColourSpacesAreWrittenAsSrgb()
    {
        QImage image = photographic(QSize(32, 32), QImage::Format_RGB32);
        QImage wide = image;
        // setColorSpace only tags the image and does not convert it: the same pixel values now
        // count as Display P3.
        wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const auto decoded = ImageDecoder::decode(PngEncoder::encode(wide));
        QVERIFY(decoded);
        QImage expected = wide.convertedToColorSpace(QColorSpace(QColorSpace::SRgb)).convertToFormat(QImage::Format_RGB32);
        // The colour-space tag is cleared on both sides, so QCOMPARE looks at pixel values alone.
        expected.setColorSpace(QColorSpace());
        QImage actual = decoded->convertToFormat(QImage::Format_RGB32);
        actual.setColorSpace(QColorSpace());
        // If the conversion had left the pixels unchanged, the comparison below would prove
        // nothing.
        QVERIFY(actual != image); // the colours did change
        QCOMPARE(actual, expected);
    }

    void outputIsNearQtsDefaultSize_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::newRow("photographic") << photographic(QSize(512, 512), QImage::Format_RGB32);
        QTest::newRow("flat art") << flat(QSize(512, 512));
    }

    void outputIsNearQtsDefaultSize()
    {
        QFETCH(QImage, image);
        const qsizetype ours = PngEncoder::encode(image).size();
        const qsizetype qts = FakePictures::encoded(image, "PNG").size();
        // The encoder may be at most a quarter larger. For a reference of 40000 bytes, up to 50000
        // bytes pass; the integer division rounds down.
        QVERIFY2(ours <= qts * 5 / 4, qPrintable(QStringLiteral("%1 bytes against %2").arg(ours).arg(qts)));
    }
};

PIXOVERA_TEST_MAIN(TestPngEncoder)
#include "tst_pngencoder.moc"
