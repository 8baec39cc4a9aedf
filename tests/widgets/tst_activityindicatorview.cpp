/*
 * Tests the activity indicator in two ways. The painter is driven directly with a fixed area,
 * colour and time to check the pixels of each style. The view is rendered into transparent images
 * to check three things: it paints only between startAnimating and stopAnimating, it keeps inside
 * its padding, and its QVariantAnimation child runs only while it animates and is shown. The
 * helpers in the anonymous namespace build transparent ARGB images, render the view without a
 * background, count pixels with nonzero alpha and find the animation child.
 */
#include "TestSupport.h"

#include "platform/widgets/ActivityIndicatorPainter.h"
#include "platform/widgets/ActivityIndicatorView.h"

#include <QApplication>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QSet>
#include <QVariantAnimation>

namespace {

using Style = ActivityIndicatorView::Style;

// Colour shared by every test here; pixel checks compare against it with a tolerance of 6 on each
// channel.
const QColor kAccent(0x3B, 0x82, 0xF6);

// Compares only red, green and blue, each within 6 of the colour; alpha is ignored, so a faint
// antialiased pixel of the right colour still matches. Example: (0x40, 0x82, 0xF0) differs by 5, 0
// and 6 and passes.
bool sameHue(QRgb pixel, const QColor &color)
{
    return qAbs(qRed(pixel) - color.red()) <= 6 && qAbs(qGreen(pixel) - color.green()) <= 6
        && qAbs(qBlue(pixel) - color.blue()) <= 6;
}

QImage transparentImage(QSize size)
{
    // ARGB32 keeps an alpha channel, so after the transparent fill any pixel with nonzero alpha
    // was drawn by the code under test.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Draws the indicator without its window background, as it would sit on a screen.
QImage rendered(ActivityIndicatorView &view)
{
    QImage image = transparentImage(view.size());
    // An empty QRegion renders the whole widget. Leaving DrawWindowBackground out of the flags
    // keeps the palette background off the image, so only the indicator's own drawing gets alpha.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts every pixel whose alpha is above zero; a blank image gives 0.
int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

QVariantAnimation *ticker(ActivityIndicatorView &view)
{
    // Searches the view's descendants for a QVariantAnimation, which the tests use to observe
    // frame pacing; returns null if there is none.
    return view.findChild<QVariantAnimation *>();
}

} // namespace

class TestActivityIndicatorView : public QObject
{
    Q_OBJECT

private slots:
    // allStyles must leave out blank, hold at least 8 styles and have no duplicates, since the set
    // size must equal the list size; 200 draws from randomStyle must all land in that list.
    void stylesToPickFrom()
    {
        const QList<Style> styles = ActivityIndicatorView::allStyles();
        QVERIFY(!styles.contains(Style::blank));
        QVERIFY(styles.size() >= 8);
        QCOMPARE(QSet<Style>(styles.begin(), styles.end()).size(), styles.size());
        for (int i = 0; i < 200; ++i)
            QVERIFY(styles.contains(ActivityIndicatorView::randomStyle()));
    }

    void everyStylePaintsInItsColourInsideItsArea_data()
    {
        // One data row per style, named by its enum key through QMetaEnum, so a failure names the
        // style.
        QTest::addColumn<Style>("style");
        const QMetaEnum names = QMetaEnum::fromType<Style>();
        for (Style style : ActivityIndicatorView::allStyles())
            QTest::newRow(names.valueToKey(int(style))) << style;
    }

    // Every frame draws something, only in the given colour, only inside the padded area.
    void everyStylePaintsInItsColourInsideItsArea()
    {
        QFETCH(Style, style);
        // A 40×40 area inside a 60×60 image leaves a 10-pixel margin on every side, so any drawing
        // outside the area can be caught.
        const QRectF area(10, 10, 40, 40);
        // Set once any frame has a nearly opaque pixel of the accent colour, so a style that only
        // ever draws faint pixels fails at the end.
        bool strong = false;
        // Four times probe different animation phases, including one past the first two seconds.
        for (qreal seconds : {0.15, 0.45, 0.8, 2.3}) {
            QImage image = transparentImage(QSize(60, 60));
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                ActivityIndicatorPainter::paint(painter, style, area, kAccent, seconds);
            }
            int painted = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (qAlpha(pixel) == 0)
                        continue;
                    ++painted;
                    // Pixel centres must lie in the area grown by 1 pixel on each side, to allow
                    // for antialiased edges. Example: x = 9 has its centre at 9.5, inside 9..51,
                    // but x = 8 at 8.5 fails.
                    QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5)),
                             qPrintable(QStringLiteral("pixel (%1, %2) outside at %3 s").arg(x).arg(y).arg(seconds)));
                    // Only pixels at least half opaque must match the accent; fainter edge pixels
                    // may differ.
                    if (qAlpha(pixel) >= 128)
                        QVERIFY2(sameHue(pixel, kAccent), qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
                    strong = strong || (qAlpha(pixel) >= 200 && sameHue(pixel, kAccent));
                }
            }
            // Each of the four frames must draw at least 10 pixels, so no phase may be blank.
            QVERIFY2(painted >= 10, qPrintable(QStringLiteral("%1 pixels at %2 s").arg(painted).arg(seconds)));
        }
        QVERIFY(strong);
    }

    void drawsOnlyWhileAnimating()
    {
        ActivityIndicatorView view(Style::ballPulse, kAccent);
        view.resize(40, 40);
        // Before startAnimating the view paints nothing.
        QCOMPARE(paintedPixels(rendered(view)), 0);
        view.startAnimating();
        QVERIFY(view.isAnimating());
        const QImage frame = rendered(view);
        QVERIFY(paintedPixels(frame) > 0);
        // The test expects ballPulse to cover point (6, 20), left of centre at mid-height, in the
        // frame rendered right after startAnimating.
        QVERIFY(sameHue(frame.pixel(6, 20), kAccent));
        view.stopAnimating();
        QVERIFY(!view.isAnimating());
        // After stopAnimating the view is blank again.
        QCOMPARE(paintedPixels(rendered(view)), 0);
    }

    void blankDrawsNothing()
    {
        ActivityIndicatorView view(Style::blank, kAccent);
        view.resize(40, 40);
        // Even while animating, blank paints nothing.
        view.startAnimating();
        QCOMPARE(paintedPixels(rendered(view)), 0);
    }

    void paddingShrinksTheDrawing()
    {
        // The third argument is the padding. With 10 on each side, drawing is confined to columns
        // 10 to 29, so columns 8 and 31, two pixels outside, must stay transparent on every row.
        ActivityIndicatorView view(Style::ballPulse, kAccent, 10);
        view.resize(40, 40);
        view.startAnimating();
        const QImage image = rendered(view);
        QVERIFY(paintedPixels(image) > 0);
        for (int y = 0; y < 40; ++y) {
            QCOMPARE(qAlpha(image.pixel(8, y)), 0);
            QCOMPARE(qAlpha(image.pixel(31, y)), 0);
        }
    }

    // Frames are paced only while the indicator animates and can be seen.
    void ticksOnlyWhileAnimatingAndVisible()
    {
        ActivityIndicatorView view(Style::ballPulse, kAccent);
        view.resize(40, 40);
        // The animation exists from construction, before anything starts.
        QVERIFY(ticker(view));
        view.startAnimating();
        // startAnimating alone does not run the ticker while the view is not shown.
        QCOMPARE(ticker(view)->state(), QAbstractAnimation::Stopped);
        view.show();
        // Waits until the window is really exposed; only then must the ticker run.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(ticker(view)->state(), QAbstractAnimation::Running);
        view.hide();
        // Hiding stops the ticker although the view still counts as animating, and showing it
        // again restarts the ticker.
        QCOMPARE(ticker(view)->state(), QAbstractAnimation::Stopped);
        view.show();
        QCOMPARE(ticker(view)->state(), QAbstractAnimation::Running);
        // stopAnimating stops the ticker even while the view is visible.
        view.stopAnimating();
        QCOMPARE(ticker(view)->state(), QAbstractAnimation::Stopped);
    }
};

int main(int argc, char *argv[])
{
    // TestEnvironment is created before QApplication and lives for the whole run.
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestActivityIndicatorView test;
    // Records the source directory so that QFINDTESTDATA can find files beside this test.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_activityindicatorview.moc"
