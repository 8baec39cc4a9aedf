/*
 * Checks the pattern selector cell and the pattern badge on a screen of device pixel ratio 2,
 * which main forces through QT_SCALE_FACTOR and initTestCase confirms before anything else runs.
 * The geometry tests compare frame, image, label and corner radius against worked sizes. The pixel
 * tests paint a widget onto a transparent image with paintedAlone and read it back in points with
 * alphaAt. Several scans hard-code the factor 2 when turning points into device pixels, so they
 * depend on that ratio.
 */
#include "TestSupport.h"

#include "engine/StyleCatalogue.h"
#include "ui/common/ImageAssets.h"
#include "ui/generator/PatternSelectorCell.h"
#include "ui/common/PatternView.h"

#include <QApplication>

namespace {

// What a widget paints by itself, without a background, at the screen's device pixel ratio.
QImage paintedAlone(QWidget &widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Unpainted pixels keep alpha 0, so the corner and background checks can expect exactly 0.
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, not DrawWindowBackground, so the image holds what the widget
    // paints itself.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Takes point coordinates and truncates them to device pixels; at ratio 2, point (10.25, 3.5)
// reads pixel (20, 7).
int alphaAt(const QImage &image, qreal x, qreal y)
{
    const qreal ratio = image.devicePixelRatio();
    return qAlpha(image.pixel(int(x * ratio), int(y * ratio)));
}

} // namespace

// Cells and badges on a screen of device pixel ratio 2 (set in main), where a blurred or jagged
// circle would show.
class TestCarouselCells : public QObject
{
    Q_OBJECT

private slots:
    // Every pixel scan below assumes this ratio of 2.
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void cellParts_data()
    {
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<QRectF>("image");
        QTest::addColumn<QRectF>("label");
        QTest::addColumn<qreal>("radius");
        // 2 points of inset on every side; a square image; the label 5 below it down to the bottom.
        QTest::newRow("phone normal") << QSizeF(50, 66) << QRectF(2, 2, 46, 46) << QRectF(2, 53, 46, 11) << 23.0;
        // Worked centre row: image 65 − 2·2 = 61 square; label top 2 + 61 + 5 = 68, height 85.8 −
        // 68 − 2 = 15.8; radius 61 / 2 = 30.5, which makes the image a circle.
        QTest::newRow("phone centre") << QSizeF(65, 85.8) << QRectF(2, 2, 61, 61) << QRectF(2, 68, 61, 15.8) << 30.5;
        QTest::newRow("tablet normal") << QSizeF(60, 75) << QRectF(2, 2, 56, 56) << QRectF(2, 63, 56, 10) << 28.0;
    }

    void cellParts()
    {
        QFETCH(QSizeF, frame);
        QFETCH(QRectF, image);
        QFETCH(QRectF, label);
        QFETCH(qreal, radius);
        PatternSelectorCell cell;
        // A fractional origin checks that the frame is kept exactly, while the widget's integer
        // geometry covers its outward-aligned rectangle.
        cell.setFrame(QRectF(QPointF(10.25, 3.5), frame));
        QCOMPARE(cell.frame(), QRectF(QPointF(10.25, 3.5), frame));
        QVERIFY(cell.geometry().contains(cell.frame().toAlignedRect()));
        // The expected rectangles start at (2, 2), not (12.25, 5.5), so the image and label
        // rectangles are measured from the frame's origin.
        QCOMPARE(cell.imageRect(), image);
        QCOMPARE(cell.labelRect().topLeft(), label.topLeft());
        // The height comes from subtracting fractional sizes, so it is compared within 1e-9 rather
        // than exactly.
        QVERIFY(std::abs(cell.labelRect().height() - label.height()) < 1e-9);
        QCOMPARE(cell.labelRect().width(), label.width());
        QCOMPARE(cell.imageCornerRadius(), radius);
    }

    void configureAndReuse_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("Normal") << 0;
        QTest::newRow("Album Art") << 16;
    }

    void configureAndReuse()
    {
        QFETCH(int, position);
        const Pattern pattern = StyleCatalogue::patternAt(position);
        PatternSelectorCell cell;
        cell.setPattern(pattern);
        QCOMPARE(cell.subtitle(), pattern.name);
        QCOMPARE(cell.accessibleName(), pattern.name);
        // The style's own picture, decoded no larger than a thumbnail shows.
        QVERIFY(!cell.image().isNull());
        // The thumbnail is decoded smaller than the full asset.
        QVERIFY(cell.image().width() < ImageAssets::image(pattern.resourceName()).width());
        // Both pictures are reduced to 4 × 4 with smooth scaling, so only coarse colour is
        // compared; each cell's summed channel difference must stay below 24.
        const QImage shown = cell.image().toImage().scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage asset = ImageAssets::image(pattern.resourceName()).scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const QColor a = shown.pixelColor(x, y), b = asset.pixelColor(x, y);
                QVERIFY(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24);
            }
        }

        // Reuse must clear subtitle, image and accessible name together.
        cell.prepareForReuse();
        QVERIFY(cell.subtitle().isEmpty());
        QVERIFY(cell.image().isNull());
        QVERIFY(cell.accessibleName().isEmpty());
    }

    // The thumbnail is a circle with an antialiased edge no wider than the pixels it crosses: no
    // blur, no square corners, at a fractional position.
    void thumbnailIsACrispCircle_data()
    {
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("whole point") << QPointF(0, 0);
        QTest::newRow("fraction of a point") << QPointF(0.25, 0.5);
    }

    void thumbnailIsACrispCircle()
    {
        QFETCH(QPointF, origin);
        QWidget strip;
        strip.resize(100, 100);
        PatternSelectorCell cell(&strip);
        cell.setPattern(StyleCatalogue::patternAt(3));
        cell.setFrame(QRectF(origin, QSizeF(65, 85.8)));
        const QImage image = paintedAlone(cell);
        // Moves the circle from the strip's coordinates, where the frame lives, into the cell's
        // own image, which starts at its integer pos().
        const QPointF shift = origin - QPointF(cell.pos());
        const QRectF circle = cell.imageRect().translated(shift);

        QCOMPARE(alphaAt(image, circle.center().x(), circle.center().y()), 255);
        // The image square's corners lie outside the circle.
        QCOMPARE(alphaAt(image, circle.left() + 2, circle.top() + 2), 0);
        QCOMPARE(alphaAt(image, circle.right() - 2, circle.bottom() - 2), 0);

        // Along the middle row the edge goes from empty to full within two device pixels, where the
        // circle starts.
        const int row = int(circle.center().y() * 2);
        int firstInk = -1;
        int firstFull = -1;
        // Scans left to right, noting the first pixel with any ink and stopping at the first fully
        // opaque one.
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, row));
            if (firstInk < 0 && alpha > 0)
                firstInk = x;
            if (alpha == 255) {
                firstFull = x;
                break;
            }
        }
        QVERIFY(firstInk >= 0);
        QVERIFY2(firstFull - firstInk <= 2, qPrintable(QStringLiteral("%1..%2").arg(firstInk).arg(firstFull)));
        // The edge must begin within one device pixel of the circle's left edge, so a fractional
        // origin neither shifts nor blurs it.
        QVERIFY(std::abs(firstInk - circle.left() * 2) <= 1);

        // Antialiased: somewhere along the edge a pixel is partly covered.
        bool partial = false;
        // The circle's bounding square in device pixels, aligned outward so edge pixels are
        // included.
        const QRect square = QRectF(circle.topLeft() * 2, circle.size() * 2).toAlignedRect();
        for (int y = square.top(); y <= square.bottom() && !partial; ++y) {
            for (int x = square.left(); x <= square.right() && !partial; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                partial = alpha > 0 && alpha < 255;
            }
        }
        QVERIFY(partial);
    }

    void badgeParts()
    {
        PatternView badge;
        badge.resize(200, 30);
        // At 200 × 30 the 16-point image sits flush right (200 − 16 = 184) and is vertically
        // centred ((30 − 16) / 2 = 7).
        QCOMPARE(badge.patternImageRect(), QRectF(184, 7, 16, 16));
        const QRectF name = badge.patternNameRect();
        // The name is 80 wide and ends at 179, 5 points before the image, on the same centre line
        // of 15.
        QCOMPARE(name.width(), 80.0);
        QCOMPARE(name.right(), 179.0);
        QCOMPARE(name.center().y(), 15.0);
        QVERIFY(!badge.nsfw());
    }

    void badgeShowsTheStyleAndKeepsItWhenCleared()
    {
        PatternView badge;
        badge.resize(120, 20);
        const Pattern pattern = StyleCatalogue::patternAt(5);
        badge.setPattern(pattern);
        QCOMPARE(badge.patternName(), pattern.name);
        QCOMPARE(badge.accessibleName(), pattern.name);
        // Equal cache keys mean the badge shows the same pixmap ImageAssets returns.
        QCOMPARE(badge.patternImage().cacheKey(), ImageAssets::pixmap(pattern.resourceName()).cacheKey());

        // Clearing the pattern keeps the last name shown.
        badge.setPattern(std::nullopt);
        QCOMPARE(badge.patternName(), pattern.name);

        const QImage image = paintedAlone(badge);
        const QRectF circle = badge.patternImageRect();
        QCOMPARE(alphaAt(image, circle.center().x(), circle.center().y()), 255);
        QCOMPARE(alphaAt(image, circle.left() + 0.5, circle.top() + 0.5), 0);
        // A point far from the circle is empty, so the badge paints no background.
        QCOMPARE(alphaAt(image, 1, 1), 0);
    }
};

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    // Set before QApplication is constructed, so the application starts with scale factor 2.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestCarouselCells tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_carouselcells.moc"
