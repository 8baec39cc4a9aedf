#include "TestSupport.h"

#include "platform/widgets/ImageView.h"

#include <QPainter>

namespace {

// One-pixel black and white squares: a smooth filter scaling it down gives grey, a quick one black or
// white.
QImage checkerboard(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

QImage solid(int side, const QColor &colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The view as drawn now, at its centre and in its four quarters.
QList<QColor> samples(ImageView &view)
{
    const QImage drawn = view.grab().toImage();
    const int w = drawn.width();
    const int h = drawn.height();
    return {drawn.pixelColor(w / 2, h / 2), drawn.pixelColor(w / 4, h / 4), drawn.pixelColor(3 * w / 4, h / 4),
            drawn.pixelColor(w / 4, 3 * h / 4), drawn.pixelColor(3 * w / 4, 3 * h / 4)};
}

bool allGrey(const QList<QColor> &colours)
{
    return std::all_of(colours.cbegin(), colours.cend(), [](const QColor &c) { return c.red() > 80 && c.red() < 175; });
}

bool allOf(const QList<QColor> &colours, const QColor &expected)
{
    return std::all_of(colours.cbegin(), colours.cend(), [&](const QColor &c) { return c == expected; });
}

} // namespace

class ImageViewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A small picture is scaled smoothly as it is drawn; a large one is drawn at once with a quick
    // filter and smoothly a moment later, scaled off the window's thread.
    void scaledSmoothly_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("smoothAtOnce");
        QTest::newRow("400 × 400, at once") << 400 << true;
        QTest::newRow("1024 × 1024, in the background") << 1024 << false;
    }

    void scaledSmoothly()
    {
        QFETCH(int, side);
        QFETCH(bool, smoothAtOnce);
        ImageView view;
        view.resize(100, 100);
        view.setImage(checkerboard(side));
        const QList<QColor> first = samples(view);
        QCOMPARE(allGrey(first), smoothAtOnce);
        // Something is drawn from the first frame on.
        for (const QColor &colour : first)
            QVERIFY(colour.alpha() == 255);
        QTRY_VERIFY(allGrey(samples(view)));
    }

    // A scaling still running for the picture before, or for the size before, never replaces what is
    // shown now.
    void laterPictureAndSizeWin()
    {
        ImageView view;
        view.resize(100, 100);
        view.setImage(checkerboard(1024));
        view.grab();
        view.setImage(solid(1024, Qt::red));
        QTRY_VERIFY(allOf(samples(view), Qt::red));
        QTest::qWait(300);
        QVERIFY(allOf(samples(view), Qt::red));

        view.setImage(checkerboard(1024));
        view.grab();
        view.resize(120, 120);
        QTRY_VERIFY(allGrey(samples(view)));
        QCOMPARE(view.grab().size(), QSize(120, 120));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(ImageViewTest)
#include "tst_imageview.moc"
