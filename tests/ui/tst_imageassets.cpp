/*
 * Checks the bundled pictures and symbols served by ImageAssets. Style thumbnails, generated
 * samples and named assets must exist at fixed pixel sizes. A lookup must match on base name
 * whatever extension is asked, decode at a requested size and reuse prefetched decodes only for
 * that size. Unknown names must yield null results. Symbols must come back tinted in one colour at
 * size times density, and be reused from a cache when asked again with the same tint, size and
 * density. The fingerprint and distance helpers give the rough image comparisons the "differ" and
 * "same picture" checks rely on.
 */
#include "TestSupport.h"

#include "engine/SampleGenerator.h"
#include "engine/StyleCatalogue.h"
#include "ui/common/ImageAssets.h"

#include <QApplication>

#include <cmath>

namespace {

// A picture shrunk to a few pixels: enough to tell two pictures apart, cheap to compare.
QImage fingerprint(const QImage &image)
{
    // Converting to RGB32 first drops alpha, and smooth scaling averages each region, so a 16×16
    // print reflects overall colour layout rather than fine detail.
    return image.convertToFormat(QImage::Format_RGB32).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Mean absolute difference per channel over every pixel of a, on a 0 to 255 scale; b must be at
// least as large as a, which holds for two fingerprints.
double distance(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Dividing by pixels times three channels averages per channel: two 16×16 prints differing by
    // 30 in red everywhere give 256 × 30 / 768 = 10.
    return sum / (a.width() * a.height() * 3);
}

} // namespace

class TestImageAssets : public QObject
{
    Q_OBJECT

private slots:
    void styleThumbnails_data()
    {
        QTest::addColumn<QString>("name");
        for (const Pattern &pattern : StyleCatalogue::allPatterns()) {
            // Each row is named after the full file name, so a failure names the thumbnail.
            const QString name = pattern.fileName + QLatin1Char('.') + pattern.fileExtension;
            QTest::newRow(qPrintable(name)) << name;
        }
        // The feed's Normal badge asks for the second picture of the Normal style.
        QTest::newRow("feed Normal") << StyleCatalogue::patternForFeed(QStringLiteral("Normal"), false)->fileName
                                            + QStringLiteral(".png");
    }

    void styleThumbnails()
    {
        QFETCH(QString, name);
        // The name is passed as the failure message so the missing file is reported.
        QVERIFY2(ImageAssets::exists(name), qPrintable(name));
        // Circles up to 98 points wide at 3×.
        QCOMPARE(ImageAssets::image(name).size(), QSize(300, 300));
        // The pixmap path must also resolve the same name, not only the image path.
        QVERIFY(!ImageAssets::pixmap(name).isNull());
    }

    void samples_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("position");
        // Every sample prompt is crossed with every catalogue position, so each style's sample of
        // each prompt is checked.
        for (const QString &prompt : SampleGenerator::samplePrompts())
            for (int position = 0; position < StyleCatalogue::kCount; ++position)
                QTest::addRow("%s / %d", qPrintable(prompt), position) << prompt << position;
        // A prompt outside the sample list must still yield an image name that resolves to a
        // 1024×1024 picture.
        QTest::newRow("prompt without a sample") << QStringLiteral("a cat on the moon") << 0;
    }

    void samples()
    {
        QFETCH(QString, prompt);
        QFETCH(int, position);
        const Generation sample = SampleGenerator::sampleGeneration(prompt, StyleCatalogue::patternAt(position));
        // The image name is optional; a sample without one fails here before it is dereferenced
        // below.
        QVERIFY(sample.imageName.has_value());
        const QImage image = ImageAssets::image(*sample.imageName);
        QVERIFY2(!image.isNull(), qPrintable(*sample.imageName));
        QCOMPARE(image.size(), QSize(1024, 1024));
    }

    void namedAssets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("result view's first picture") << QStringLiteral("sample.png") << QSize(1024, 1024);
        // 139 × 45 points at 3× gives the 417 × 135 pixel size expected.
        QTest::newRow("watermark, 139 × 45 at 3×") << QStringLiteral("pixoverawatermark") << QSize(417, 135);
        QTest::newRow("link preview") << QStringLiteral("appstore.png") << QSize(512, 512);
        QTest::newRow("phone background") << QStringLiteral("premiumbackground") << QSize(1170, 2532);
        QTest::newRow("tablet background") << QStringLiteral("premiumbackgroundipad.png") << QSize(1640, 2360);
        QTest::newRow("window icon") << QStringLiteral("pixovera-icon") << QSize(256, 256);
    }

    void namedAssets()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QCOMPARE(ImageAssets::image(name).size(), size);
    }

    void watermarkIsWhiteAndPartlyTransparent()
    {
        // Conversion to ARGB32 makes qAlpha meaningful even if the stored format has no alpha
        // channel.
        const QImage mark = ImageAssets::image(QStringLiteral("pixoverawatermark")).convertToFormat(QImage::Format_ARGB32);
        int clear = 0, whitish = 0, opaque = 0;
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x) {
                const QRgb p = mark.pixel(x, y);
                clear += qAlpha(p) == 0;
                opaque += qAlpha(p) == 255;
                // Whitish means mostly opaque with all three channels above 230; fully opaque
                // pixels are counted apart so none may exist.
                whitish += qAlpha(p) > 150 && qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230;
            }
        QVERIFY(clear > mark.width() * mark.height() / 3); // the picture shows through around the letters
        QVERIFY(whitish > 1000);                              // the letters are white
        QCOMPARE(opaque, 0);                                  // and nothing covers the picture fully
    }

    void premiumBackgroundIsDark()
    {
        // White text is laid over the middle and the bottom.
        for (const QString &name : {QStringLiteral("premiumbackground"), QStringLiteral("premiumbackgroundipad.png")}) {
            const QImage image = ImageAssets::image(name);
            // Takes the lower two thirds: for a 2532-pixel-tall picture, rows 844 to 2531.
            const QImage lower = image.copy(0, image.height() / 3, image.width(), image.height() * 2 / 3);
            // Shrinking the print to one pixel averages the whole region into a single mean
            // colour; its grey level must stay under 70.
            const QRgb mean = fingerprint(lower).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0);
            QVERIFY2(qGray(mean) < 70, qPrintable(name));
        }
    }

    void thumbnailsDiffer()
    {
        const QList<Pattern> patterns = StyleCatalogue::allPatterns();
        QList<QImage> prints;
        for (const Pattern &pattern : patterns)
            prints.append(fingerprint(ImageAssets::image(pattern.fileName)));
        for (int i = 0; i < prints.size(); ++i)
            for (int j = i + 1; j < prints.size(); ++j) {
                const double d = distance(prints[i], prints[j]);
                // The threshold of 12 is on the 0 to 255 per-channel scale of distance.
                QVERIFY2(d > 12, qPrintable(QStringLiteral("%1 and %2 look alike (%3)")
                                                .arg(patterns[i].fileName, patterns[j].fileName)
                                                .arg(d)));
            }
    }

    void samplesOfOnePromptDiffer()
    {
        // Each style draws the prompt its own way.
        const Pattern normal = StyleCatalogue::patternAt(0);
        for (const QString &prompt : SampleGenerator::samplePrompts()) {
            // Position 0 is the reference style; every other position's sample of the same prompt
            // must differ from it by more than 5.
            const QImage painted = fingerprint(ImageAssets::image(*SampleGenerator::sampleGeneration(prompt, normal).imageName));
            for (int position = 1; position < StyleCatalogue::kCount; ++position) {
                const Generation other = SampleGenerator::sampleGeneration(prompt, StyleCatalogue::patternAt(position));
                QVERIFY2(distance(painted, fingerprint(ImageAssets::image(*other.imageName))) > 5, qPrintable(*other.imageName));
            }
        }
    }

    void findsByBaseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("same");
        QTest::newRow("extension as stored") << QStringLiteral("chatgpt.jpg") << QStringLiteral("chatgpt");
        QTest::newRow("another extension") << QStringLiteral("chatgpt.png") << QStringLiteral("chatgpt");
        // Asking with jpeg must find a picture stored under another extension.
        QTest::newRow("jpeg for a stored picture") << QStringLiteral("pixar.jpeg") << QStringLiteral("pixar");
        // Extension matching ignores case.
        QTest::newRow("extension in capitals") << QStringLiteral("sample.PNG") << QStringLiteral("sample");
        QTest::newRow("png asked, other stored") << QStringLiteral("oilpainting_chatgpt.png")
                                                 << QStringLiteral("oilpainting_chatgpt.jpg");
    }

    void findsByBaseName()
    {
        QFETCH(QString, name);
        QFETCH(QString, same);
        QVERIFY(ImageAssets::exists(name));
        const QImage image = ImageAssets::image(name);
        QVERIFY(!image.isNull());
        // Equal images show both names reach the same stored picture.
        QCOMPARE(image, ImageAssets::image(same));
    }

    // A picture asked for at a size comes from the narrowest stored copy that covers it: never smaller
    // than asked (no blur from stretching), and the same picture.
    void decodedAtASize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        // The last name has no extension, so sized decoding is also checked through base-name
        // lookup.
        for (const char *name : {"albumart.png", "chatgpt.jpg", "oilpainting_chatgpt"}) {
            // Sides come in neighbouring pairs such as 96 and 97 or 192 and 193, so results just
            // on either side of each pair must be exact too.
            for (int side : {40, 96, 97, 150, 192, 193, 300, 380, 700, 800}) {
                QTest::addRow("%s at %d", name, side) << QString::fromLatin1(name) << side;
            }
        }
    }

    void decodedAtASize()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        const QImage full = ImageAssets::image(name);
        const QImage sized = ImageAssets::image(name, QSize(side, side));
        QVERIFY(!sized.isNull());
        // A request larger than the stored picture is capped at its width and never upscaled; this
        // assumes square assets, since both sides are compared to one length.
        const int expected = std::min(side, full.width());
        QCOMPARE(sized.size(), QSize(expected, expected));
        // The sized decode must still look like the full picture, within 6 on the per-channel
        // scale.
        QVERIFY2(distance(fingerprint(sized), fingerprint(full)) < 6, qPrintable(name));
        // Decoded ahead on the thread pool, it is the same picture; another size asked ahead is not
        // handed out for this one.
        ImageAssets::prefetch(name, QSize(side + 1, side + 1));
        ImageAssets::prefetch(name, QSize(side, side));
        // The result after prefetching must equal the decode made before it.
        QCOMPARE(ImageAssets::image(name, QSize(side, side)), sized);
        // The pixmap path at a size must agree with the image path.
        QCOMPARE(ImageAssets::pixmap(name, QSize(side, side)).size(), sized.size());
    }

    void missingAsset_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name (a sample without a picture)") << QString();
        QTest::newRow("unknown") << QStringLiteral("nosuchpicture");
        QTest::newRow("unknown with extension") << QStringLiteral("nosuchpicture.png");
        // A base name that exists with a stored extension is still missing when asked with an
        // extension outside the accepted ones.
        QTest::newRow("foreign extension") << QStringLiteral("sample.gif");
        QTest::newRow("only an extension") << QStringLiteral(".png");
        QTest::newRow("a path") << QStringLiteral("../assets/sample");
        // Paths, including resource paths, are rejected; only bare asset names resolve.
        QTest::newRow("a resource path") << QStringLiteral(":/assets/sample.jpg");
        // A symbol name must not resolve as a picture, keeping the two lookups apart.
        QTest::newRow("a symbol is no picture") << QStringLiteral("gear");
    }

    void missingAsset()
    {
        QFETCH(QString, name);
        QVERIFY(!ImageAssets::exists(name));
        QVERIFY(ImageAssets::image(name).isNull());
        QVERIFY(ImageAssets::pixmap(name).isNull());
    }

    void symbols_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"gear", "tab.feed", "tab.generate", "folder.fill.badge.plus", "lightbulb.fill", "display",
                                 "doc.on.doc", "arrow.up.right.square", "xmark", "square.and.arrow.up",
                                 "square.and.arrow.down", "arrow.clockwise", "sparkles", "checkmark"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void symbols()
    {
        QFETCH(QString, name);
        const QColor tint(0x3B82F6);
        // Asked for 24×24 points at density 3, so the pixmap is 72×72 pixels carrying a ratio of
        // 3.
        const QPixmap pixmap = ImageAssets::symbol(name, tint, QSize(24, 24), 3);
        QCOMPARE(pixmap.size(), QSize(72, 72));
        QCOMPARE(pixmap.devicePixelRatio(), 3.0);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Pixels under half opacity, such as antialiased edges and background, are skipped
                // before the colour check.
                if (qAlpha(p) < 128)
                    continue;
                ++inked;
                // One colour: the tint, whatever the drawing's own colours.
                QVERIFY2(std::abs(qRed(p) - tint.red()) < 12 && std::abs(qGreen(p) - tint.green()) < 12
                             && std::abs(qBlue(p) - tint.blue()) < 12,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(x).arg(y)));
            }
        // With 5184 pixels, ink must cover more than 259 and fewer than 3888 of them.
        QVERIFY(inked > 72 * 72 / 20); // a shape, not a speck
        QVERIFY(inked < 72 * 72 * 3 / 4);
    }

    // Symbols are kept once drawn: asking again with another tint, size or density draws it again.
    void symbolAskedAgainDiffers()
    {
        const QPixmap blue = ImageAssets::symbol(QStringLiteral("gear"), QColor(0x0000FF), QSize(24, 24), 1);
        const QPixmap red = ImageAssets::symbol(QStringLiteral("gear"), QColor(0xFF0000), QSize(24, 24), 1);
        const QPixmap dense = ImageAssets::symbol(QStringLiteral("gear"), QColor(0xFF0000), QSize(24, 24), 2);
        const QPixmap larger = ImageAssets::symbol(QStringLiteral("gear"), QColor(0xFF0000), QSize(30, 30), 1);
        QCOMPARE(dense.size(), QSize(48, 48));
        QCOMPARE(larger.size(), QSize(30, 30));
        // Returns the colour of the first fully opaque pixel in row order, or an invalid colour
        // when none is opaque.
        const auto inkOf = [](const QPixmap &pixmap) {
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        return QColor(image.pixel(x, y));
            return QColor();
        };
        QCOMPARE(inkOf(blue), QColor(0x0000FF));
        QCOMPARE(inkOf(red), QColor(0xFF0000));
        // An equal cacheKey shows the first drawing was handed back from the cache rather than
        // drawn again.
        QCOMPARE(ImageAssets::symbol(QStringLiteral("gear"), QColor(0x0000FF), QSize(24, 24), 1).cacheKey(), blue.cacheKey());
    }

    void missingSymbol_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << QStringLiteral("nosuchsymbol");
        // A picture asset name must not resolve as a symbol.
        QTest::newRow("an asset is no symbol") << QStringLiteral("sample");
        QTest::newRow("a path") << QStringLiteral("../assets/sample");
    }

    void missingSymbol()
    {
        QFETCH(QString, name);
        // Any unknown symbol name yields a null pixmap whatever the tint and size.
        QVERIFY(ImageAssets::symbol(name, Qt::black, QSize(24, 24), 1).isNull());
    }
};

int main(int argc, char *argv[])
{
    // The test environment is built before the application and outlives every test run by qExec.
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestImageAssets tc;
    // Sets the source path so QTest's data lookups resolve relative to this file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_imageassets.moc"
