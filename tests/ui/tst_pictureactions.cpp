/*
 * Tests the Save and Share actions on a generator result. Each test serves a picture of one solid
 * colour, generates it and waits until the result view shows it. Save tests then read the PNG from
 * a per-test temporary pictures folder and check its size, metadata and watermark, the alert, the
 * log and the recorded events. The watermark is found by comparing each pixel against the served
 * colour. One test makes the folder impossible to create, and the last checks the share panel's
 * items and preview.
 */
#include "GeneratorFixture.h"

#include "platform/widgets/SharePanel.h"
#include "ui/common/RoundedButton.h"

#include <QDir>
#include <QImageReader>

using namespace GeneratorTest;

namespace {

// Every served picture is filled with this colour, so any saved pixel of another colour is taken
// to be something drawn on top, such as the watermark.
const QColor kPictureColour(30, 160, 90);

// Where a saved picture differs from the solid picture that was shown.
QRect changedArea(const QImage &saved)
{
    // A default QRect is null, and uniting it with a 1x1 rect yields that rect, so the result
    // grows into the bounding box of all differing pixels. For example, changes at (10,5) and
    // (12,8) give a rect at 10,5 of size 3x4.
    QRect area;
    for (int y = 0; y < saved.height(); ++y) {
        // Reading a scan line as QRgb needs a 32-bit format, which is why the caller converts to
        // Format_RGB32 first. That format stores opaque pixels as 0xffRRGGBB, the same form
        // QColor::rgb() returns, so unchanged pixels compare equal.
        const auto *line = reinterpret_cast<const QRgb *>(saved.constScanLine(y));
        for (int x = 0; x < saved.width(); ++x) {
            if (line[x] != kPictureColour.rgb())
                area |= QRect(x, y, 1, 1);
        }
    }
    // Stays empty when every pixel matches the served colour, which is what the watermark-off row
    // expects.
    return area;
}

} // namespace

class TestPictureActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> m_services;
    // Replaced in init, so each test's savedFiles sees only the files that test wrote.
    std::unique_ptr<QTemporaryDir> m_pictures;

    Services &services() { return *m_services; }

    // A result of one colour on screen.
    static bool showSolidResult(Services &services, Screen &screen, const QString &prompt, QSize size = QSize(1024, 1024))
    {
        // The picture is queued before generate runs so this generation receives it. Success needs
        // both the status and the image showing within 10 seconds.
        services.serveSolidPicture(size, kPictureColour);
        return screen.generate(prompt) == GeneratorStatus::success
               && QTest::qWaitFor([&] { return screen.resultView()->photoImageView->hasImage(); }, 10000);
    }

    // Counts only .png files directly in the folder; savingTwiceKeepsBoth depends on this count.
    QStringList savedFiles() const { return QDir(m_pictures->path()).entryList({QStringLiteral("*.png")}, QDir::Files); }

private slots:
    // One Services instance is shared by every test in the class and released in cleanupTestCase.
    void initTestCase() { m_services = std::make_unique<Services>(); }
    void cleanupTestCase() { m_services.reset(); }

    void init()
    {
        m_pictures = std::make_unique<QTemporaryDir>();
        // Set again before each test because saveIntoAFolderThatCannotBeMade points the variable
        // elsewhere. The save tests expect files to land in this folder.
        qputenv("PIXOVERA_PICTURES_DIR", m_pictures->path().toUtf8());
    }

    void saveWritesThePictureToThePicturesFolder_data()
    {
        QTest::addColumn<bool>("removeWatermark");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("watermark");
        // The rect ends at 881+139=1020 and 975+45=1020, which is 4 in from the edges of a 1024
        // picture.
        QTest::newRow("with the watermark") << false << QSize(1024, 1024) << QRect(881, 975, 139, 45);
        // Same size, anchored to the corner: 497+139=636=640-4 and 431+45=476=480-4.
        QTest::newRow("with the watermark, not square") << false << QSize(640, 480) << QRect(497, 431, 139, 45);
        // An empty rect, because no pixel may change when the watermark is off.
        QTest::newRow("watermark switched off") << true << QSize(1024, 1024) << QRect();
    }

    void saveWritesThePictureToThePicturesFolder()
    {
        QFETCH(bool, removeWatermark);
        QFETCH(QSize, size);
        QFETCH(QRect, watermark);
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showSolidResult(services(), screen, QStringLiteral("a lighthouse \"at dusk\""), size));
        // Confirms the displayed picture has the requested size, so a size mismatch in the saved
        // file points to saving and not to generation.
        QCOMPARE(screen.resultView()->photoImageView->image().size(), size);
        Preferences::standard().setBoolean(QStringLiteral("shouldRemoveWatermark"), removeWatermark);
        LogCapture log;
        // Drains earlier events so the comparison after the click sees only what the save
        // produced.
        services().takeEvents();

        QTest::mouseClick(screen.resultView()->saveButton, Qt::LeftButton);
        AlertController *alert = screen.alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Saved!"));
        QCOMPARE(alert->message(), QStringLiteral("Added your creation to camera roll"));
        QCOMPARE(Screen::buttonTitles(alert), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Show in Folder")}));
        QVERIFY(log.contains(QStringLiteral("Finished saving")));
        QCOMPARE(Services::names(services().takeEvents()), QStringList{QStringLiteral("Save Generation Pressed")});

        const QStringList files = savedFiles();
        QCOMPARE(files.size(), 1);
        QImageReader reader(QDir(m_pictures->path()).filePath(files.first()));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage file = reader.read();
        // file keeps the PNG text chunks for the metadata checks, while saved gets a format that
        // changedArea can read pixel by pixel.
        const QImage saved = file.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), size);
        const QRect changed = changedArea(saved);
        // With the watermark on, the changed area must lie inside the expected rect grown by one
        // pixel on each side, and it must cover more than half of its width and height. For the
        // square row that means x from 880 to 1021 and a width above 69.
        if (removeWatermark) {
            QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed %1,%2 %3x%4")
                                                       .arg(changed.x())
                                                       .arg(changed.y())
                                                       .arg(changed.width())
                                                       .arg(changed.height())));
        } else {
            // The watermark sits in the bottom-right corner, 4 points in from both edges.
            QVERIFY2(watermark.adjusted(-1, -1, 1, 1).contains(changed) && changed.width() > watermark.width() / 2
                         && changed.height() > watermark.height() / 2,
                     qPrintable(QStringLiteral("changed %1,%2 %3x%4")
                                    .arg(changed.x())
                                    .arg(changed.y())
                                    .arg(changed.width())
                                    .arg(changed.height())));
        }
        // How the picture was made goes with it.
        QCOMPARE(file.text(QStringLiteral("Prompt")), QStringLiteral("a lighthouse \"at dusk\""));
        QCOMPARE(file.text(QStringLiteral("Style")), QStringLiteral("Normal"));
        QCOMPARE(file.text(QStringLiteral("Model")), QStringLiteral("togetherai"));
        // The Source chunk must hold the URL the generation's picture came from.
        QCOMPARE(QUrl(file.text(QStringLiteral("Source"))), *screen.generation()->imageUrl);
        // "Cancel" is of the cancel kind: Escape answers it.
        QPointer<AlertController> watched(alert);
        QTest::keyClick(alert, Qt::Key_Escape);
        // Passes only once the alert object is destroyed and the screen presents nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!watched && !screen.screen->presentedViewController(), kWaitMs);
    }

    // Saving the same result twice must produce two separate files, so the second save neither
    // overwrites the first nor is skipped. screen.answer dismisses each alert before the next
    // click.
    void savingTwiceKeepsBoth()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showSolidResult(services(), screen, QStringLiteral("a lighthouse")));
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(screen.resultView()->saveButton, Qt::LeftButton);
            AlertController *alert = screen.alert();
            QVERIFY(alert);
            QVERIFY(screen.answer(alert));
        }
        QCOMPARE(savedFiles().size(), 2);
    }

    void saveIntoAFolderThatCannotBeMade()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showSolidResult(services(), screen, QStringLiteral("a lighthouse")));
        // A file stands where a folder on the way should be.
        QFile blocker(m_pictures->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = m_pictures->filePath(QStringLiteral("blocker/Pixovera"));
        // Changed after the result is shown, so only the save sees the unusable folder. init
        // resets the variable for the next test.
        qputenv("PIXOVERA_PICTURES_DIR", folder.toUtf8());
        LogCapture log;

        QTest::mouseClick(screen.resultView()->saveButton, Qt::LeftButton);
        AlertController *alert = screen.alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Error: Could not save"));
        QCOMPARE(Screen::buttonTitles(alert), QStringList{QStringLiteral("Cancel")});
        // The alert tells the reason the log gives.
        QVERIFY2(alert->message().contains(folder), qPrintable(alert->message()));
        // The log line must be "error saving: " followed by exactly the alert's message.
        QVERIFY2(log.contains(QStringLiteral("error saving: ") + alert->message()),
                 qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(!log.contains(QStringLiteral("Finished saving")));
        // A failed save must not leave the folder behind, or a partly made one.
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(savedFiles().isEmpty());
        QVERIFY(screen.answer(alert));
    }

    // Share must record its own event and present a SharePanel with two items, the store link
    // first and the text second. Its preview must carry the same picture the result view displays.
    void shareOffersTheStoreLinkPreviewedWithThePicture()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showSolidResult(services(), screen, QStringLiteral("a lighthouse")));
        services().takeEvents();

        QTest::mouseClick(screen.resultView()->shareButton, Qt::LeftButton);
        auto *panel = qobject_cast<SharePanel *>(screen.screen->presentedViewController());
        QVERIFY(panel);
        QCOMPARE(Services::names(services().takeEvents()), QStringList{QStringLiteral("Share Generation Pressed")});
        const QList<SharePanel::Item> items = panel->items();
        QCOMPARE(items.size(), 2);
        QVERIFY(items.at(0).isLink());
        QCOMPARE(items.at(0).url, QUrl(kStorePage));
        QVERIFY(!items.at(1).isLink());
        QCOMPARE(items.at(1).text, QStringLiteral("Check out this art I made with this app called Pixovera"));
        QCOMPARE(panel->preview().title, QStringLiteral("Pixovera"));
        QCOMPARE(panel->preview().url, QUrl(kStorePage));
        QCOMPARE(panel->preview().image, screen.resultView()->photoImageView->image());
        // Nothing is saved by sharing.
        QVERIFY(savedFiles().isEmpty());
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestPictureActions)
#include "tst_pictureactions.moc"
