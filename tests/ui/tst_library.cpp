/*
 * Qt Test suite for the picture library screen. It covers paging in the list model, loading more
 * as the grid scrolls, search as you type and the style filter, the detail view and its buttons,
 * deletion with undo, thumbnails from a file, a feed address or neither, and keyboard and
 * accessible names. Each test builds its own Pictures library in a fresh directory, adds entries
 * at given second offsets, and opens a Screen on that directory. It then waits on settled() before
 * reading the prompts that shown() returns, newest first. The only things tests share are the
 * process environment and the shared ImageDownloader.
 */
#include "TestSupport.h"

#include "FeedFixture.h"
#include "LibraryFixture.h"
#include "TaskWait.h"
#include "platform/images/ImageDownloader.h"
#include "ui/library/LibraryDetailView.h"
#include "ui/library/LibraryThumbnails.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <set>

using namespace LibraryTest;

namespace {

QString accessibleName(QObject *object)
{
    // Returns an empty string when the object has no accessible interface, so a wrong widget makes
    // the comparison fail instead of dereferencing null.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// Types text as keys with their text, as an input method would, emoji and accents included.
void type(QWidget *widget, const QString &text)
{
    // toUcs4 walks code points, not UTF-16 units, so 🐉 (two UTF-16 units) goes out as one event
    // carrying the whole character rather than two broken halves.
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        // sendEvent delivers at once, so the field already holds the whole text when this function
        // returns; searchAsYouType relies on that when it checks the text right after typing.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

// A deletion the test decides: records what it was asked to delete and answers as told.
struct RecordingDeleter
{
    // Ids in the order the controller asked for them; tests compare the whole list, which proves
    // both that a deletion ran exactly once and that it had not run yet.
    QList<qint64> asked;
    // Read when the deletion runs, not when function() is called, so a test may change it before
    // or after handing over the deleter.
    Status answer = Done{};

    // The lambda captures this, so the RecordingDeleter must outlive every use of the returned
    // function; closingTheScreenCarriesOutAWaitingDeletion declares it outside the Screen's scope
    // for that reason. The coroutine never suspends, so each deletion finishes as soon as it is
    // called.
    LibraryViewController::Deleter function()
    {
        return [this](LibraryEntry entry) -> QCoro::Task<Status> {
            asked.append(entry.id);
            co_return answer;
        };
    }
};

} // namespace

// Each _data slot feeds its rows to the test slot of the same name, which reads them with QFETCH;
// every row runs with a fresh library and screen.
class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Eleven pictures against each size: 1 gives eleven pages, 3 and 4 leave a short last page
    // (3+3+3+2, 4+4+3), 11 fits exactly and 40 is larger than the library.
    void pagingLoadsEveryPictureOnceNewestFirst_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("one a page") << 1;
        QTest::newRow("pages of 3") << 3;
        QTest::newRow("pages of 4") << 4;
        QTest::newRow("one page exactly") << 11;
        QTest::newRow("a page larger than the library") << 40;
    }

    void pagingLoadsEveryPictureOnceNewestFirst()
    {
        QFETCH(int, pageSize);
        Pictures pictures;
        QStringList newestFirst;
        // Several pictures of the same second: the order, and the pages, must still hold each once.
        const qint64 seconds[] = {0, 5, 5, 5, 9, 12, 12, 20, 20, 20, 31};
        for (int i = 0; i < 11; ++i) {
            const QString prompt = QStringLiteral("picture %1").arg(i);
            // add returns the stored entry; an id of 0 or less would mean the insert failed.
            QVERIFY(pictures.add(prompt, QStringLiteral("Normal"), seconds[i]).id > 0);
            newestFirst.prepend(prompt);
        }

        LibraryListModel model(pictures.directory);
        model.setPageSize(pageSize);
        // An empty search and an empty style start the first load; the model is ready once it has
        // loaded and no page is still in flight.
        model.setFilter(QString(), QString());
        QTRY_VERIFY(model.hasLoaded() && !model.isLoading());
        // The first page holds pageSize rows, or all 11 when the page is larger, e.g. 40 gives 11.
        QCOMPARE(model.rowCount(), qMin(pageSize, 11));

        // The bound of 12 allows the eleven single-picture pages plus one fetch that finds
        // nothing, and stops the loop if canFetchMore never turns false.
        int pages = 1;
        while (model.canFetchMore({})) {
            const int before = model.rowCount();
            model.fetchMore({});
            // Asked again while the page is on its way: nothing more is loaded twice.
            QVERIFY(!model.canFetchMore({}));
            model.fetchMore({});
            QTRY_VERIFY(!model.isLoading());
            // Rows are only ever appended, so the count never falls.
            QVERIFY(model.rowCount() >= before);
            QVERIFY(++pages <= 12);
        }
        QStringList loaded;
        for (int row = 0; row < model.rowCount(); ++row)
            loaded.append(model.entryAt(row)->prompt);
        QCOMPARE(loaded, newestFirst);
        // The accessible text of the first row is its prompt, here "picture 10", the newest.
        QCOMPARE(model.data(model.index(0), Qt::AccessibleTextRole).toString(), newestFirst.first());
    }

    void theGridLoadsMoreAsItScrolls()
    {
        Pictures pictures;
        for (int i = 0; i < 90; ++i)
            QVERIFY(pictures.add(QStringLiteral("scroll %1").arg(i), QStringLiteral("Normal"), i).id > 0);
        Screen screen(pictures.directory, 12);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // The first pages fill the window, and no more than that.
        QTRY_VERIFY(screen.settled() && screen.library->gridView->verticalScrollBar()->maximum() > 0);
        QTRY_VERIFY(!screen.library->model()->isLoading());
        const int first = screen.library->model()->rowCount();
        // Fewer than 90 rows proves the screen did not load the whole library up front.
        QVERIFY2(first < 90, qPrintable(QString::number(first)));

        QScrollBar *bar = screen.library->gridView->verticalScrollBar();
        // The lambda runs again on every retry: each pass scrolls to the new bottom, which asks
        // for the next page, until all 90 are in. The long timeout covers several pages loading
        // one after another.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bar->setValue(bar->maximum());
                return screen.library->model()->rowCount() == 90 && !screen.library->model()->canFetchMore({});
            }(),
            20000);
        const QStringList shown = screen.shown();
        QCOMPARE(shown.first(), QStringLiteral("scroll 89"));
        QCOMPARE(shown.last(), QStringLiteral("scroll 0"));
        // Ninety distinct prompts in a set proves no page was loaded twice.
        QCOMPARE(int(std::set<QString>(shown.cbegin(), shown.cend()).size()), 90);
    }

    void emptyLibrarySaysSo()
    {
        Pictures pictures;
        Screen screen(pictures.directory);
        QTRY_VERIFY(screen.settled());
        QTRY_VERIFY(screen.library->emptyLabel->isVisible());
        // The wording for an empty library differs from the one for a search with no matches
        // checked in searchAsYouType.
        QCOMPARE(screen.library->emptyLabel->text(), QStringLiteral("No pictures yet"));
    }

    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("typed");
        // The five prompts were added at seconds 1 to 5, so the full list runs from the fox back
        // to the café.
        QTest::addColumn<QStringList>("expected"); // newest first

        const QString cafe = QStringLiteral("Café au lait on a marble table");
        const QString dragon = QStringLiteral("A 🐉 dragon over the sea");
        const QString quote = QStringLiteral("He said \"hello\" to the moon");
        const QString operators = QStringLiteral("cats AND dogs NEAR the barn");
        const QString watercolor = QStringLiteral("A fox in the snow");
        QTest::newRow("nothing typed") << QString() << QStringList{watercolor, operators, quote, dragon, cafe};
        // Accents are folded both ways: plain typing finds the accented word, and accented
        // capitals find it too.
        QTest::newRow("accents do not matter") << QStringLiteral("cafe") << QStringList{cafe};
        QTest::newRow("accented typing") << QStringLiteral("CAFÉ") << QStringList{cafe};
        // Each typed word matches the start of a word, so "mar tab" finds "marble table".
        QTest::newRow("beginnings of words") << QStringLiteral("mar tab") << QStringList{cafe};
        QTest::newRow("emoji") << QStringLiteral("🐉") << QStringList{dragon};
        QTest::newRow("an open quote") << QStringLiteral("\"hello") << QStringList{quote};
        // Quotes are dropped and the words inside are searched separately, so "said hello" matches
        // even though the prompt quotes only "hello".
        QTest::newRow("quotes around words") << QStringLiteral("\"said hello\"") << QStringList{quote};
        QTest::newRow("AND is a word") << QStringLiteral("AND") << QStringList{operators};
        // OR is searched as an ordinary word, and no prompt contains it, so nothing matches; the
        // same holds for NOT below.
        QTest::newRow("OR is a word, not a choice") << QStringLiteral("cats OR") << QStringList{};
        QTest::newRow("NOT is a word") << QStringLiteral("moon NOT hello") << QStringList{};
        // A leading minus does not exclude, so the dragon prompt is still found.
        QTest::newRow("a minus is no exclusion") << QStringLiteral("-dragon") << QStringList{dragon};
        QTest::newRow("star and brackets") << QStringLiteral("(barn*) NEAR(") << QStringList{operators};
        // The colon form is not read as a column filter; no prompt holds that text.
        QTest::newRow("a column filter is text") << QStringLiteral("prompt:fox") << QStringList{};
        // Style names are searched as well as prompts, and a prefix of "Watercolor" is enough.
        QTest::newRow("style names are searched") << QStringLiteral("waterc") << QStringList{watercolor};
        // Punctuation alone leaves no word, and the result is empty rather than the whole library.
        QTest::newRow("no word at all finds nothing") << QStringLiteral("\"*^") << QStringList{};
    }

    void searchAsYouType()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        Pictures pictures;
        pictures.add(QStringLiteral("Café au lait on a marble table"), QStringLiteral("Normal"), 1);
        pictures.add(QStringLiteral("A 🐉 dragon over the sea"), QStringLiteral("Anime"), 2);
        pictures.add(QStringLiteral("He said \"hello\" to the moon"), QStringLiteral("Normal"), 3);
        pictures.add(QStringLiteral("cats AND dogs NEAR the barn"), QStringLiteral("Normal"), 4);
        pictures.add(QStringLiteral("A fox in the snow"), QStringLiteral("Watercolor"), 5);
        Screen screen(pictures.directory);
        QTRY_VERIFY(screen.settled());
        QCOMPARE(screen.shown().size(), 5);

        screen.library->searchField->setFocus();
        // Typing through key events goes down the field's own path, including the delay before
        // searching, which setText would not exercise the same way.
        type(screen.library->searchField, typed);
        QCOMPARE(screen.library->searchField->text(), typed);
        // With nothing typed no key event is sent and the timer never starts, so only the final
        // state is checked.
        if (!typed.isEmpty()) {
            // Typing waits for a pause before it searches.
            QCOMPARE(screen.library->searchTimer->interval(), 150);
            QVERIFY(screen.library->searchTimer->isActive());
            QCOMPARE(screen.library->model()->search(), QString());
        }
        // QTRY waits out the timer until the model holds exactly the typed text.
        QTRY_COMPARE(screen.library->model()->search(), typed);
        QTRY_VERIFY(screen.settled());
        QCOMPARE(screen.shown(), expected);
        // The empty label follows the result count, and with a search active it reads "No pictures
        // match" instead of the empty-library text.
        QTRY_COMPARE(screen.library->emptyLabel->isVisible(), expected.isEmpty());
        if (expected.isEmpty())
            QCOMPARE(screen.library->emptyLabel->text(), QStringLiteral("No pictures match"));
    }

    void styleFilter()
    {
        Pictures pictures;
        pictures.add(QStringLiteral("a fox"), QStringLiteral("Watercolor"), 1);
        pictures.add(QStringLiteral("a ship"), QStringLiteral("Tarot"), 2);
        pictures.add(QStringLiteral("a fox at sea"), QStringLiteral("Watercolor"), 3);
        pictures.add(QStringLiteral("a city"), QStringLiteral("Album Art"), 4);
        Screen screen(pictures.directory);
        QTRY_VERIFY(screen.settled());
        QComboBox *filter = screen.library->styleFilter;
        // Item 0 means every style; the other items carry the style name as their data, which
        // findData looks up.
        QCOMPARE(filter->itemText(0), QStringLiteral("All styles"));

        filter->setCurrentIndex(filter->findData(QStringLiteral("Watercolor")));
        QTRY_VERIFY(screen.settled());
        QCOMPARE(screen.shown(), (QStringList{QStringLiteral("a fox at sea"), QStringLiteral("a fox")}));
        // Search and style together.
        QTest::keyClicks(screen.library->searchField, QStringLiteral("sea"));
        QTRY_COMPARE(screen.library->model()->search(), QStringLiteral("sea"));
        QTRY_VERIFY(screen.settled());
        QCOMPARE(screen.shown(), QStringList{QStringLiteral("a fox at sea")});
        // A style of two words, as its kind name.
        screen.library->searchField->clear();
        filter->setCurrentIndex(filter->findData(QStringLiteral("Album Art")));
        // Waiting on the model's style and search, not only on settled, keeps the check from
        // passing on the previous filter's rows.
        QTRY_VERIFY(screen.settled() && screen.library->model()->style() == QStringLiteral("Album Art")
                    && screen.library->model()->search().isEmpty());
        QCOMPARE(screen.shown(), QStringList{QStringLiteral("a city")});
        filter->setCurrentIndex(0);
        // Choosing item 0 clears the style, so all four pictures return.
        QTRY_VERIFY(screen.settled() && screen.library->model()->style().isEmpty());
        QCOMPARE(screen.shown().size(), 4);
    }

    void theDetailShowsThePictureAndWhatMadeIt()
    {
        Pictures pictures;
        // Markup in a prompt must show as literal text; a rich-text label would render the bold
        // tag and try to load the image.
        const QString markup = QStringLiteral("<b>bold</b> &amp; <img src=x> a lighthouse");
        LibraryEntry kept = pictures.add(markup, QStringLiteral("Watercolor"), 60, QColor(10, 120, 200));
        QVERIFY(kept.id > 0);
        // Marking the picture published is what makes the detail say "Published to the feed"; the
        // other picture stays private.
        QVERIFY(pictures.library.markPublished(kept.id, QUrl(QStringLiteral("https://example.test/p.png")), QStringLiteral("doc1")));
        // Added at second 0, so it sorts after the first picture and sits in row 1.
        pictures.add(QStringLiteral("an older one"), QStringLiteral("Tarot"), 0);
        Screen screen(pictures.directory);
        QVERIFY(QTest::qWaitForWindowActive(&screen.window));
        QTRY_VERIFY(screen.settled());
        LibraryViewController *library = screen.library;
        library->gridView->setFocus();
        QTRY_VERIFY(library->gridView->hasFocus());
        QCOMPARE(library->gridView->currentIndex().row(), 0);

        // Return opens the detail for the current tile; Enter does the same below.
        QTest::keyClick(library->gridView, Qt::Key_Return);
        QVERIFY(library->isDetailShown());
        LibraryDetailView *detail = library->detailView;
        QCOMPARE(detail->promptLabel->text(), markup);
        QCOMPARE(detail->promptLabel->textFormat(), Qt::PlainText);
        const QString details = detail->detailsLabel->text();
        QVERIFY2(details.contains(QStringLiteral("Style: Watercolor")), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("Model: fal-ai/flux-1/schnell")), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("Shape: Square")), qPrintable(details));
        // The date is kStart plus 60 seconds, in local time, formatted in the default locale's
        // long format.
        QVERIFY2(details.contains(QLocale().toString(kStart.addSecs(60).toLocalTime(), QLocale::LongFormat)), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("Published to the feed")), qPrintable(details));
        QTRY_VERIFY(detail->hasPicture());
        // The stored file was filled with the colour passed to add, so any pixel of the loaded
        // picture must match it.
        QCOMPARE(detail->picture().pixelColor(3, 3), QColor(10, 120, 200));

        // Escape goes back to the grid, on the same picture.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!library->isDetailShown());
        QCOMPARE(library->gridView->currentIndex().row(), 0);

        // The other picture is private.
        QTest::keyClick(library->gridView, Qt::Key_Right);
        QCOMPARE(library->gridView->currentIndex().row(), 1);
        QTest::keyClick(library->gridView, Qt::Key_Enter);
        QVERIFY(library->isDetailShown());
        QCOMPARE(detail->promptLabel->text(), QStringLiteral("an older one"));
        QVERIFY(detail->detailsLabel->text().contains(QStringLiteral("Private")));
        QVERIFY(detail->detailsLabel->text().contains(QStringLiteral("Style: Tarot")));
    }

    void detailActions()
    {
        Pictures pictures;
        const LibraryEntry kept = pictures.add(QStringLiteral("a lighthouse at dusk"), QStringLiteral("Cinema"), 0, QColor(30, 160, 90));
        QTemporaryDir saved;
        // Points the app's pictures folder at a temporary directory so Save writes there; it is
        // unset at the end so later tests do not use it.
        qputenv("PIXOVERA_PICTURES_DIR", saved.path().toUtf8());
        Screen screen(pictures.directory);
        QTRY_VERIFY(screen.settled());
        QVERIFY(screen.library->openDetail(0));
        LibraryDetailView *detail = screen.library->detailView;
        QTRY_VERIFY(detail->hasPicture());

        // Copy puts the PNG itself on the clipboard.
        detail->copyButton->click();
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QFile file(pictures.library.picturePath(kept));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The clipboard's PNG data must equal the stored file byte for byte, not a re-encoded
        // image.
        QCOMPARE(copied->data(QStringLiteral("image/png")), file.readAll());

        // Run Again hands the prompt and style to whoever holds the screen.
        QSignalSpy again(screen.library, &LibraryViewController::runAgainRequested);
        detail->runAgainButton->click();
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.at(0).at(0).toString(), QStringLiteral("a lighthouse at dusk"));
        QCOMPARE(again.at(0).at(1).toString(), QStringLiteral("Cinema"));

        // Save is the app's own save: the Pictures folder and its alert.
        detail->saveButton->click();
        // Save reports through an alert titled "Saved!" and writes exactly one PNG.
        QTRY_VERIFY(screen.alert());
        QCOMPARE(screen.alert()->title(), QStringLiteral("Saved!"));
        QCOMPARE(QDir(saved.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 1);
        // The alert must be dismissed before the screen is torn down.
        QVERIFY(screen.press(QStringLiteral("Cancel")));
        qunsetenv("PIXOVERA_PICTURES_DIR");
    }

    void deleteWithUndo_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("undo") << QStringLiteral("undo");
        QTest::newRow("time passes") << QStringLiteral("timeout");
        QTest::newRow("the deletion fails") << QStringLiteral("failure");
        // Leaves the controller's own deleter in place, so the record and the file really go.
        QTest::newRow("the library's own deletion") << QStringLiteral("library");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
    }

    void deleteWithUndo()
    {
        QFETCH(QString, ending);
        Pictures pictures;
        pictures.add(QStringLiteral("first"), QStringLiteral("Normal"), 1);
        const LibraryEntry doomed = pictures.add(QStringLiteral("second"), QStringLiteral("Normal"), 2);
        pictures.add(QStringLiteral("third"), QStringLiteral("Normal"), 3);
        const QStringList all{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")};
        RecordingDeleter deleter;
        Screen screen(pictures.directory);
        if (ending == QLatin1String("failure"))
            deleter.answer = Error(QStringLiteral("PictureLibrary"), 9403, QStringLiteral("the disk is full"));
        if (ending != QLatin1String("library"))
            screen.library->setDeleter(deleter.function());
        QVERIFY(QTest::qWaitForWindowActive(&screen.window));
        QTRY_VERIFY(screen.settled());
        QCOMPARE(screen.shown(), all);
        LibraryViewController *library = screen.library;
        library->gridView->setFocus();
        // Row 1 is "second", the picture this test deletes.
        library->gridView->setCurrentIndex(library->model()->index(1));

        QTest::keyClick(library->gridView, Qt::Key_Delete);
        QTRY_VERIFY(screen.alert() && screen.alert()->hasAppeared());
        QCOMPARE(screen.alert()->title(), QStringLiteral("Delete this picture?"));
        // Nothing happens before the answer.
        QCOMPARE(screen.shown(), all);
        if (ending == QLatin1String("cancel")) {
            QVERIFY(screen.press(QStringLiteral("Cancel")));
            QCOMPARE(screen.shown(), all);
            QVERIFY(library->undoBar->isHidden());
            QVERIFY(!library->undoTimer->isActive());
            QVERIFY(deleter.asked.isEmpty());
            return;
        }
        QVERIFY(screen.press(QStringLiteral("Delete")));
        // Off the grid at once, with an undo bar for five seconds.
        QCOMPARE(screen.shown(), (QStringList{QStringLiteral("third"), QStringLiteral("first")}));
        QVERIFY(library->undoBar->isVisible());
        QCOMPARE(library->undoButton->text(), QStringLiteral("Undo"));
        QVERIFY(library->undoTimer->isActive());
        QCOMPARE(library->undoTimer->interval(), 5000);
        QVERIFY(deleter.asked.isEmpty());
        QCOMPARE(pictures.library.count().value(), 3);

        if (ending == QLatin1String("undo")) {
            // Undo puts the picture back in its old place, stops the timer and never calls the
            // deleter.
            QTest::mouseClick(library->undoButton, Qt::LeftButton);
            QCOMPARE(screen.shown(), all);
            QVERIFY(!library->undoTimer->isActive());
            QVERIFY(library->undoBar->isHidden());
            QVERIFY(deleter.asked.isEmpty());
            QCOMPARE(pictures.library.count().value(), 3);
            return;
        }
        // The time passes.
        library->undoTimer->setInterval(0);
        QTRY_VERIFY(library->undoBar->isHidden());
        if (ending == QLatin1String("library")) {
            // The built-in deletion removes both the record and the picture file.
            QTRY_COMPARE(pictures.library.count().value(), 2);
            QVERIFY(!QFile::exists(pictures.library.picturePath(doomed)));
            QCOMPARE(screen.shown(), (QStringList{QStringLiteral("third"), QStringLiteral("first")}));
            return;
        }
        // The deleter is asked exactly once, for the picture that was hidden.
        QTRY_COMPARE(deleter.asked, QList<qint64>{doomed.id});
        if (ending == QLatin1String("timeout")) {
            // A successful deletion leaves the grid as it was and shows no message.
            QCOMPARE(screen.shown(), (QStringList{QStringLiteral("third"), QStringLiteral("first")}));
            QVERIFY(library->messageLabel->isHidden());
            // A later load does not bring it back either way.
            return;
        }
        // The failure brings the picture back where it was and says why, as plain text.
        QTRY_COMPARE(screen.shown(), all);
        QVERIFY(library->messageLabel->isVisible());
        QCOMPARE(library->messageLabel->textFormat(), Qt::PlainText);
        QVERIFY2(library->messageLabel->text().startsWith(QStringLiteral("The picture could not be deleted.")),
                 qPrintable(library->messageLabel->text()));
        QVERIFY2(library->messageLabel->text().contains(QStringLiteral("the disk is full")), qPrintable(library->messageLabel->text()));
    }

    void aSecondDeletionCarriesOutTheFirst()
    {
        Pictures pictures;
        const LibraryEntry older = pictures.add(QStringLiteral("older"), QStringLiteral("Normal"), 1);
        const LibraryEntry newer = pictures.add(QStringLiteral("newer"), QStringLiteral("Normal"), 2);
        RecordingDeleter deleter;
        Screen screen(pictures.directory);
        screen.library->setDeleter(deleter.function());
        QTRY_VERIFY(screen.settled());
        // Starting a second deletion while one is waiting carries out the first at once, so only
        // "newer" has reached the deleter while both are off the grid.
        screen.library->deleteWithUndo(newer);
        screen.library->deleteWithUndo(older);
        QTRY_COMPARE(deleter.asked, QList<qint64>{newer.id});
        QVERIFY(screen.shown().isEmpty());
        // Undo brings back only the one still waiting.
        screen.library->undoDelete();
        QCOMPARE(screen.shown(), QStringList{QStringLiteral("older")});
        QCOMPARE(deleter.asked, QList<qint64>{newer.id});
    }

    void closingTheScreenCarriesOutAWaitingDeletion()
    {
        Pictures pictures;
        const LibraryEntry going = pictures.add(QStringLiteral("going"), QStringLiteral("Normal"), 1);
        RecordingDeleter deleter;
        {
            Screen screen(pictures.directory);
            screen.library->setDeleter(deleter.function());
            QTRY_VERIFY(screen.settled());
            screen.library->deleteWithUndo(going);
            QVERIFY(screen.library->undoTimer->isActive());
            QVERIFY(deleter.asked.isEmpty());
        }
        // Checked without waiting: tearing the screen down must run the pending deletion, and the
        // deleter's coroutine finishes without suspending.
        QCOMPARE(deleter.asked, QList<qint64>{going.id});
    }

    void deletingFromTheDetailClosesIt()
    {
        Pictures pictures;
        pictures.add(QStringLiteral("kept"), QStringLiteral("Normal"), 1);
        pictures.add(QStringLiteral("going"), QStringLiteral("Normal"), 2);
        RecordingDeleter deleter;
        Screen screen(pictures.directory);
        screen.library->setDeleter(deleter.function());
        QTRY_VERIFY(screen.settled());
        // Row 0 is "going", the newer of the two pictures.
        QVERIFY(screen.library->openDetail(0));
        screen.library->detailView->deleteButton->click();
        QTRY_VERIFY(screen.alert() && screen.alert()->hasAppeared());
        QVERIFY(screen.press(QStringLiteral("Delete")));
        // Confirming from the detail closes it and returns to the grid without the deleted
        // picture.
        QVERIFY(!screen.library->isDetailShown());
        QCOMPARE(screen.shown(), QStringList{QStringLiteral("kept")});
    }

    void picturesShowInTheGridAndTheDetail_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("the library's own file") << QStringLiteral("file");
        QTest::newRow("only the feed's copy, from before the library kept files") << QStringLiteral("feed");
        QTest::newRow("the file is gone") << QStringLiteral("gone");
    }

    void picturesShowInTheGridAndTheDetail()
    {
        QFETCH(QString, source);
        const QColor colour(20, 90, 220);
        Pictures pictures;
        PictureServer server;
        // Lets the shared downloader fetch from this test's local server.
        server.allowIn(ImageDownloader::shared());
        if (source == QLatin1String("feed")) {
            LibraryEntry entry;
            entry.prompt = QStringLiteral("an imported harbour");
            entry.style = QStringLiteral("Normal");
            entry.createdAt = kStart;
            // The record has no file of its own, only a feed address, so the picture can only come
            // from the download.
            entry.feedUrl = server.serve(QStringLiteral("harbour.png"), PictureServer::filled(colour, QSize(48, 32)));
            entry.published = true;
            QVERIFY(pictures.library.addRecords({entry}));
        } else {
            const LibraryEntry kept = pictures.add(QStringLiteral("a kept harbour"), QStringLiteral("Normal"), 0, colour);
            QVERIFY(kept.id > 0);
            // Removing the stored file leaves a record whose picture cannot load.
            if (source == QLatin1String("gone"))
                QVERIFY(QFile::remove(pictures.library.picturePath(kept)));
        }
        Screen screen(pictures.directory);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QTRY_VERIFY(screen.settled() && screen.library->model()->rowCount() == 1);
        QListView *grid = screen.library->gridView;
        // The grab is in device pixels, so the tile centre is scaled by the device pixel ratio.
        const QPoint middle = grid->visualRect(screen.library->model()->index(0)).center() * grid->devicePixelRatioF();
        if (source == QLatin1String("gone")) {
            // A plain tile stands in for it, drawn in a colour of its own on the screen's background.
            QTRY_VERIFY(screen.library->thumbnails()->hasFailed(screen.library->model()->picturePath(*screen.library->model()->entryAt(0))));
            const QImage drawn = screen.window.grab().toImage();
            // The tile centre is mapped from viewport to window coordinates, then scaled to device
            // pixels for the window grab.
            const QPoint inWindow = grid->viewport()->mapTo(&screen.window, grid->visualRect(screen.library->model()->index(0)).center())
                                    * screen.window.devicePixelRatioF();
            const QColor tile = drawn.pixelColor(inWindow);
            QCOMPARE(tile.alpha(), 255);
            // The fallback tile must be opaque and differ from the pixel 200 below it, which holds
            // the background since there is only one tile.
            QVERIFY2(tile != drawn.pixelColor(inWindow + QPoint(0, 200)), qPrintable(tile.name()));
            QVERIFY(screen.library->openDetail(0));
            // The spy is set up after openDetail returns, so the test expects pictureLoaded to
            // arrive later through the event loop.
            QSignalSpy loaded(screen.library->detailView, &LibraryDetailView::pictureLoaded);
            QVERIFY(loaded.wait());
            // pictureLoaded reports false for a missing file; saving, copying and sharing are then
            // disabled, but deleting stays possible.
            QCOMPARE(loaded.at(0).at(0).toBool(), false);
            QVERIFY(!screen.library->detailView->saveButton->isEnabled());
            QVERIFY(!screen.library->detailView->copyButton->isEnabled());
            QVERIFY(!screen.library->detailView->shareButton->isEnabled());
            QVERIFY(screen.library->detailView->deleteButton->isEnabled());
            return;
        }
        // Both the stored file and the feed copy must paint the tile in the fill colour.
        QTRY_COMPARE(grid->viewport()->grab().toImage().pixelColor(middle), colour);

        QVERIFY(screen.library->openDetail(0));
        QTRY_VERIFY(screen.library->detailView->hasPicture());
        QCOMPARE(screen.library->detailView->picture().pixelColor(5, 5), colour);
        QVERIFY(screen.library->detailView->copyButton->isEnabled());
    }

    void keyboardAndNames()
    {
        Pictures pictures;
        // Thirteen pictures fill more than one row, so arrow keys and the scroll bar can be
        // checked.
        for (int i = 0; i < 13; ++i)
            pictures.add(QStringLiteral("prompt %1").arg(i), QStringLiteral("Normal"), i);
        Screen screen(pictures.directory);
        QVERIFY(QTest::qWaitForWindowActive(&screen.window));
        QTRY_VERIFY(screen.settled());
        LibraryViewController *library = screen.library;
        QListView *grid = library->gridView;
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());

        // Grid items read their prompts.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Pictures"));
        QAccessibleInterface *firstItem = face->child(0);
        // Some styles put a header before the items, so the first list item may be child 1.
        if (firstItem && firstItem->role() != QAccessible::ListItem) // a header, in some styles
            firstItem = face->child(1);
        QVERIFY(firstItem);
        QCOMPARE(firstItem->role(), QAccessible::ListItem);
        // The first item reads the newest prompt.
        QCOMPARE(firstItem->text(QAccessible::Name), QStringLiteral("prompt 12"));
        QCOMPARE(accessibleName(library->searchField), QStringLiteral("Search pictures"));
        // A combo box reads its current item as its name on Linux, and its label as the label.
        QCOMPARE(library->styleFilter->accessibleName(), QStringLiteral("Style filter"));
        QStringList labels;
        // Each relation pairs the related interface with its kind; the combo box's label must be
        // the "Style" label.
        for (const auto &[label, relation] : QAccessible::queryAccessibleInterface(library->styleFilter)->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        QCOMPARE(labels, QStringList{QStringLiteral("Style")});
        QCOMPARE(accessibleName(library->undoButton), QStringLiteral("Undo"));
        // The detail's buttons are checked without opening it; each needs its own accessible name.
        const QList<QPair<QPushButton *, QString>> buttons = {
            {library->detailView->runAgainButton, QStringLiteral("Run Again")},
            {library->detailView->saveButton, QStringLiteral("Save")},
            {library->detailView->copyButton, QStringLiteral("Copy")},
            {library->detailView->shareButton, QStringLiteral("Share")},
            {library->detailView->deleteButton, QStringLiteral("Delete")},
            {library->detailView->closeButton, QStringLiteral("Back")},
        };
        for (const auto &[button, name] : buttons)
            QCOMPARE(accessibleName(button), name);

        // Arrows walk the grid: right one picture, down one row of columns.
        QCOMPARE(grid->currentIndex().row(), 0);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentIndex().row(), 1);
        QTest::keyClick(grid, Qt::Key_Left);
        // Left goes back to row 0, and Down then lands on the first tile of the next row, whose
        // index equals the column count, e.g. 4 with four columns.
        QTest::keyClick(grid, Qt::Key_Down);
        const int columns = grid->currentIndex().row();
        QVERIFY2(columns >= 2, qPrintable(QString::number(columns)));
        // Every row full, with the scroll bar shown, and every tile in view drawn.
        QTRY_VERIFY(grid->verticalScrollBar()->isVisible());
        // Any tile wholly inside the viewport must have an opaque centre pixel; alpha 0 means it
        // has not been painted yet.
        const auto tilesDrawn = [&] {
            const QImage drawn = grid->viewport()->grab().toImage();
            for (int i = 0; i < library->model()->rowCount(); ++i) {
                const QRect cell = grid->visualRect(library->model()->index(i));
                if (grid->viewport()->rect().contains(cell) && drawn.pixelColor(cell.center() * drawn.devicePixelRatio()).alpha() == 0)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(tilesDrawn());
        // Each tile shares its left edge with the tile in the same column of the first row, i %
        // columns, e.g. with four columns tile 9 lines up with tile 1, so the scroll bar did not
        // push rows out of line.
        for (int i = 0; i < library->model()->rowCount(); ++i)
            QCOMPARE(grid->visualRect(library->model()->index(i)).left(), grid->visualRect(library->model()->index(i % columns)).left());

        // Ctrl+F: to the search, from the grid and from the detail.
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(library->searchField->hasFocus());
        QVERIFY(library->openDetail(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!library->isDetailShown());
        QVERIFY(library->searchField->hasFocus());
    }
};

// Because the Q_OBJECT class is defined in this source file, its moc output is included at the
// end.
PIXOVERA_WIDGET_TEST_MAIN(TestLibrary)
#include "tst_library.moc"
