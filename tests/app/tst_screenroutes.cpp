/*
 * Builds the real two-tab shell, a feed and a generator, over an embedded feed backend and checks
 * the routes that fill the generator from elsewhere. Three routes are covered: a card's run-again
 * button, a direct call to ScreenRoutes::reuseOnGenerator, and a file dropped from another
 * program. Drops are handled by a PictureDropTarget on the window, which either hands the prompt
 * and style to reuseOnGenerator or shows a "Not a Pixovera picture" alert. Tab switches and
 * loading happen asynchronously, so results are awaited with QTRY checks.
 */
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "app/PictureDropTarget.h"
#include "app/ScreenRoutes.h"
#include "feed/FeedBackendFixture.h"
#include "platform/PhotoLibrary.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "ui/common/RoundedButton.h"
#include "ui/feed/FeedGenerationCell.h"
#include "ui/feed/FeedViewController.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/generator/HapticCarousel.h"

#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using Kind = FeedBackendFixture::Kind;

namespace {

// The shell's two tabs over a feed of planted documents, wired as the application wires them.
struct Shell
{
    // connectRunAgain is called after both tabs are added. The window gets a phone-sized 390×844
    // frame, and the feed tab is selected so every test starts there.
    explicit Shell(FeedBackendFixture &backend)
        : tabs(new AnimatedTabBarController)
        , feed(new FeedViewController(backend.db(), backend.downloader()))
        , generator(new GeneratorViewController)
    {
        tabs->addTab(feed, QStringLiteral("Feed"), QStringLiteral("tab.feed"));
        tabs->addTab(generator, QStringLiteral("Create"), QStringLiteral("tab.generate"));
        ScreenRoutes::connectRunAgain(*tabs, *feed, *generator);
        window.resize(390, 844);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        tabs->setSelectedIndex(0);
    }

    // The cast assumes that every feed row is a FeedGenerationCell and that the row exists.
    FeedGenerationCell *card(int row) const { return static_cast<FeedGenerationCell *>(feed->feedTableView->cellForRow(row)); }

    Window window;
    AnimatedTabBarController *tabs;
    FeedViewController *feed;
    GeneratorViewController *generator;
};

// Encodes a 32×32 picture with Pixovera metadata: prompt, style and provider "togetherai". value()
// takes the encoded bytes out of the result.
QByteArray pixoveraPng(const QString &prompt, const QString &style)
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    return PhotoLibrary::encode(picture, PhotoLibrary::Metadata{prompt, style, QStringLiteral("togetherai"), QUrl()}).value();
}

// Produces the same pixels as pixoveraPng, but saved by Qt with no metadata. This way a drop test
// differs only in what the PNG carries.
QByteArray plainPng()
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Drags data from another program over a widget of the window and drops it there.
bool dropOn(QWidget *target, QMimeData *data)
{
    // The drop point is the widget's centre, so the event lands inside the target.
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a drop only follows an accepted enter. A refused enter is reported as
    // false without sending the drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class ScreenRoutesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runAgainOnACardWritesItsPromptOnTheGenerator_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("written");
        QTest::newRow("prompt") << QStringLiteral("A red fox in the snow") << QStringLiteral("A red fox in the snow");
        // One endless word: laid out as it came, it would hold the window for minutes.
        const QString endless(1'000'000, QLatin1Char('w'));
        QTest::newRow("endless prompt") << endless << endless.left(4000);
    }
    void runAgainOnACardWritesItsPromptOnTheGenerator()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, written);
        FeedBackendFixture backend(Kind::Embedded);
        // A single card, planted under another owner's identifier, is the one whose run-again
        // button is clicked.
        backend.plant(feedFields(prompt, minute(1), QStringLiteral("SOMEBODY-ELSE")));
        Shell shell(backend);
        QTRY_COMPARE(shell.feed->feedTableView->numberOfRows(), 1);
        QTRY_COMPARE(shell.tabs->selectedIndex(), 0);
        shell.generator->loadViewIfNeeded();
        // Moves to style 4 and to improve mode beforehand. The checks below can then see that
        // run-again resets the mode but keeps the style.
        shell.generator->paginatorDidSelectItem(shell.generator->hapticCarousel, 4);
        shell.generator->generatorViewModel.generatorMode = GeneratorMode::improve;

        shell.card(0)->regeneratorButton->click();
        QTRY_COMPARE(shell.tabs->selectedIndex(), 1);
        QTRY_VERIFY(shell.generator->isVisible());
        QCOMPARE(shell.generator->promptInputBar->text(), written);
        QCOMPARE(shell.generator->generatorViewModel.generatorMode, GeneratorMode::generation);
        QCOMPARE(shell.generator->selectedIndex, 4); // the style stays
        QTRY_VERIFY(shell.generator->promptInputBar->textView()->hasFocus());
        // The bar grows to its five lines and no further.
        QVERIFY(shell.generator->promptInputBar->height() < shell.window.height() / 2);
    }

    void reuseSelectsTheGeneratorWithThePromptAndStyle()
    {
        FeedBackendFixture backend(Kind::Embedded);
        Shell shell(backend);
        QTRY_COMPARE(shell.tabs->selectedIndex(), 0);

        // Both the stored selection and the carousel's visible item are checked, since they are
        // set separately.
        ScreenRoutes::reuseOnGenerator(*shell.tabs, *shell.generator, QStringLiteral("A lighthouse at dusk"), 9);
        QTRY_COMPARE(shell.tabs->selectedIndex(), 1);
        QCOMPARE(shell.generator->promptInputBar->text(), QStringLiteral("A lighthouse at dusk"));
        QTRY_COMPARE(shell.generator->selectedIndex, 9);
        QTRY_COMPARE(shell.generator->hapticCarousel->currentItem(), 9);
    }

    void droppedPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // when set, the file is grown to it
        QTest::addColumn<QString>("prompt"); // empty: refused
        QTest::addColumn<int>("style"); // its place in the carousel
        // Watercolor sits at place 2 in the carousel. The next row finds Tarot at place 7 through
        // its kind name.
        QTest::newRow("saved by Pixovera") << pixoveraPng(QStringLiteral("A red fox in the snow"), QStringLiteral("Watercolor"))
                                           << qint64(0) << QStringLiteral("A red fox in the snow") << 2;
        QTest::newRow("saved by Pixovera, style by kind name")
            << pixoveraPng(QStringLiteral("A tarot card"), QStringLiteral("Tarot")) << qint64(0) << QStringLiteral("A tarot card") << 7;
        QTest::newRow("a PNG from elsewhere") << plainPng() << qint64(0) << QString() << 0;
        QTest::newRow("a style nobody has") << pixoveraPng(QStringLiteral("A red fox"), QStringLiteral("Oil on canvas"))
                                            << qint64(0) << QString() << 0;
        // Each of the following rows is refused: a prompt with an escape control character, a
        // prompt with a right-to-left override, one character past 4000, text that is not a PNG, a
        // truncated PNG header, and a 65 MiB file.
        QTest::newRow("a prompt with controls")
            << pixoveraPng(QStringLiteral("A red fox") + QChar(0x1B) + QStringLiteral("[2J"), QStringLiteral("Watercolor")) << qint64(0)
            << QString() << 0;
        QTest::newRow("a prompt turned around")
            << pixoveraPng(QStringLiteral("A red ") + QChar(0x202E) + QStringLiteral("xof"), QStringLiteral("Watercolor")) << qint64(0)
            << QString() << 0;
        QTest::newRow("an endless prompt") << pixoveraPng(QString(4001, QLatin1Char('w')), QStringLiteral("Watercolor")) << qint64(0)
                                           << QString() << 0;
        QTest::newRow("not a picture") << QByteArray("Software: Pixovera\nPrompt: A red fox\n") << qint64(0) << QString() << 0;
        QTest::newRow("garbage after the PNG signature") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\xff\xffIHDRgarbage", 23)
                                                         << qint64(0) << QString() << 0;
        QTest::newRow("huge") << pixoveraPng(QStringLiteral("A red fox"), QStringLiteral("Watercolor")) << qint64(65) * 1024 * 1024
                              << QString() << 0;
    }
    void droppedPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, prompt);
        QFETCH(int, style);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("dropped.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        if (size > 0)
            QVERIFY(file.resize(size)); // sparse: nothing of it is ever read
        file.close();

        FeedBackendFixture backend(Kind::Embedded);
        Shell shell(backend);
        // The callback routes an accepted picture's prompt and style to the generator, just as the
        // application would.
        new PictureDropTarget(&shell.window, [&shell](const DroppedPicture::Reuse &picture) {
            ScreenRoutes::reuseOnGenerator(*shell.tabs, *shell.generator, picture.prompt, picture.style);
        });
        QTRY_COMPARE(shell.tabs->selectedIndex(), 0);
        // The generator's view is loaded up front, so its prompt bar and carousel exist before a
        // drop routes there.
        shell.generator->loadViewIfNeeded();

        // Over a card's picture, which takes no drops itself.
        QTRY_VERIFY(shell.feed->isVisible());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The drop must be accepted whether the file is used or refused. A refusal is shown as an
        // alert, not by rejecting the drop.
        QVERIFY(dropOn(shell.feed, &data));
        if (!prompt.isEmpty()) {
            QTRY_COMPARE(shell.tabs->selectedIndex(), 1);
            QCOMPARE(shell.generator->promptInputBar->text(), prompt);
            QTRY_COMPARE(shell.generator->selectedIndex, style);
            QTRY_COMPARE(shell.generator->hapticCarousel->currentItem(), style);
            QVERIFY(!qobject_cast<AlertController *>(shell.tabs->topMostViewController()));
        } else {
            QPointer<AlertController> alert;
            // QPointer guards the alert, which belongs to the shell and may go away before the
            // checks end.
            QTRY_VERIFY((alert = qobject_cast<AlertController *>(shell.tabs->topMostViewController())));
            QCOMPARE(alert->title(), QStringLiteral("Not a Pixovera picture"));
            QCOMPARE(alert->message(), QStringLiteral("Drop a PNG picture saved by Pixovera to use its prompt and style again."));
            // A refused file changes nothing: the feed tab stays selected and the prompt and style
            // stay empty.
            QCOMPARE(shell.tabs->selectedIndex(), 0);
            QCOMPARE(shell.generator->promptInputBar->text(), QString());
            QCOMPARE(shell.generator->selectedIndex, 0);
        }
    }

    void aDropOnThePromptFieldIsAPictureToo()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("elsewhere.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(plainPng());
        file.close();
        FeedBackendFixture backend(Kind::Embedded);
        Shell shell(backend);
        // No callback is needed, since the plain PNG is refused before any route would be taken.
        new PictureDropTarget(&shell.window, {});
        shell.tabs->setSelectedIndex(1);
        QTRY_VERIFY(shell.generator->isVisible());

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The drop goes straight onto the prompt's text view, which would otherwise take a dropped
        // URL as text.
        QVERIFY(dropOn(shell.generator->promptInputBar->textView(), &data));
        // Refused, and the file's address is not written into the prompt either.
        QTRY_VERIFY(qobject_cast<AlertController *>(shell.tabs->topMostViewController()));
        QCOMPARE(shell.generator->promptInputBar->text(), QString());
    }
};

PIXOVERA_WIDGET_TEST_MAIN(ScreenRoutesTest)
#include "tst_screenroutes.moc"
