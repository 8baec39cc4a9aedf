#include "TestSupport.h"

#include "FeedFixture.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Window.h"
#include "ui/feed/FeedGenerationCell.h"

// Cards on a screen of device pixel ratio 2 (the process scales by 2, set before the application
// object exists).
class TestFeedCardHiDpi : public QObject
{
    Q_OBJECT

    // A card in a phone-sized window, its picture served on loopback.
    struct Card
    {
        Card(PictureServer &server, const QImage &picture)
        {
            server.allowIn(images);
            cell = new FeedGenerationCell(images, &window);
            window.resize(390, 844);
            cell->setGeometry(0, 0, 390, FeedGenerationCell::rowHeight(390));
            window.show();
            cell->feedGeneration = feedItem(QStringLiteral("crisp"), server.serve(QStringLiteral("p.png"), picture));
            cell->configure();
        }
        ImageDownloader images;
        QWidget window;
        FeedGenerationCell *cell;
    };

    // One-pixel squares: any resampling on the way to the screen turns them grey.
    static QImage checkerboard(int side)
    {
        QImage picture(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                picture.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        return picture;
    }

private slots:
    void picturesAreDrawnPixelForPixel()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        PictureServer server;
        // The picture area of a 390-point phone card is 360 × 370 points: a square picture fits at
        // 360 points, 720 device pixels.
        const QImage picture = checkerboard(720);
        Card card(server, picture);
        QTRY_VERIFY(card.cell->photoImageView->hasImage());
        ImageView *view = card.cell->photoImageView;
        QCOMPARE(view->size(), QSize(360, 370));
        const QImage drawn = view->grab().toImage();
        QCOMPARE(drawn.devicePixelRatio(), 2.0);
        const QPoint origin = (view->imageRect().topLeft() * 2).toPoint();
        int wrong = 0;
        for (int y = 0; y < 720; y += 7)
            for (int x = 0; x < 720; x += 5)
                wrong += drawn.pixel(origin + QPoint(x, y)) != picture.pixel(x, y) ? 1 : 0;
        QCOMPARE(wrong, 0);
    }

    // Scaled smoothly to the card's device pixels (off the window's thread): one-pixel squares average
    // to grey at every device pixel.
    void largePicturesAreScaledToDevicePixels()
    {
        PictureServer server;
        Card card(server, checkerboard(3000));
        QTRY_VERIFY(card.cell->photoImageView->hasImage());
        QCOMPARE(card.cell->picture().size(), QSize(3000, 3000));
        ImageView *view = card.cell->photoImageView;
        QCOMPARE(view->imageRect().size(), QSizeF(360, 360));
        const QPoint origin = (view->imageRect().topLeft() * 2).toPoint();
        const auto smooth = [&] {
            const QImage drawn = view->grab().toImage();
            if (drawn.devicePixelRatio() != 2.0)
                return false;
            for (int y = 1; y < 719; y += 37)
                for (int x = 1; x < 719; x += 41) {
                    const int grey = qRed(drawn.pixel(origin + QPoint(x, y)));
                    if (grey < 80 || grey > 175)
                        return false;
                }
            return true;
        };
        QTRY_VERIFY(smooth());
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestFeedCardHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_feedcardhidpi.moc"
