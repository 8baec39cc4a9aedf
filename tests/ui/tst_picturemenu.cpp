/*
 * Tests the result picture's context menu and its drag. The menu is opened by right click, the
 * Menu key or Shift+F10 and read through the accessibility tree, so disabled items show as
 * "(off)". Items are chosen by clicking at their geometry. FileRevealer's reveal function is
 * swapped for a recorder, so Show in Folder can be checked without a file manager. Other tests
 * cover Copy Image (PNG with metadata, plus a file URL once saved) and dragData, which writes a
 * PNG under a drag folder and clears out old ones. The last test starts a real drag and cancels
 * it.
 */
#include "GeneratorFixture.h"

#include "platform/FileRevealer.h"
#include "ui/common/PictureMenu.h"
#include "ui/common/RoundedButton.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

#include <filesystem>

using namespace GeneratorTest;

namespace {

// The menu as a screen reader reads it: each item's name, "off" when it cannot be chosen.
QStringList readItems(QMenu *menu)
{
    // Returns a single "not a menu" entry when the popup is missing or has another role, so a
    // comparison fails with readable output. Children of roles other than menu item are skipped.
    QStringList items;
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(menu);
    if (!reader || reader->role() != QAccessible::PopupMenu)
        return {QStringLiteral("not a menu")};
    for (int i = 0; i < reader->childCount(); ++i) {
        QAccessibleInterface *item = reader->child(i);
        if (item->role() != QAccessible::MenuItem)
            continue;
        items.append(item->text(QAccessible::Name) + (item->state().disabled ? QStringLiteral(" (off)") : QString()));
    }
    return items;
}

// Polls the active popup until it is a QMenu. Returns nullptr if none appears within kWaitMs.
QMenu *shownMenu()
{
    QMenu *menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, kWaitMs);
    return menu;
}

// True only once the menu object is destroyed within kWaitMs, not merely hidden.
bool closeMenu(QMenu *menu)
{
    QPointer<QMenu> watched(menu);
    menu->close();
    return QTest::qWaitFor([&] { return !watched; }, kWaitMs);
}

// Chooses an item with the mouse, as the user does.
void choose(QMenu *menu, const QString &text)
{
    // Matches the action's text exactly and clicks the centre of its rectangle inside the menu.
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    // QFAIL records the failure and returns from this helper.
    QFAIL(qPrintable(QStringLiteral("no item ") + text));
}

// Decodes the bytes strictly as PNG; bad data yields a null image.
QImage decodedPng(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// The three ways a user can open the context menu; each is a data row.
enum class Opening { rightClick, menuKey, shiftF10 };

} // namespace

// Registers the enum so QTest can use it as a data column type.
Q_DECLARE_METATYPE(Opening)

class TestPictureMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> m_services;
    std::unique_ptr<QTemporaryDir> m_pictures;
    // Each file URL the fake reveal function received, in call order.
    QList<QUrl> m_shown;
    // Holds the real reveal function so cleanupTestCase can put it back.
    FileRevealer::ShowItems m_previousShowItems;

    Services &services() { return *m_services; }

    // A 256x256 solid picture, the size copyImagePutsThePngOnTheClipboard checks.
    static bool showResult(Services &services, Screen &screen, const QString &prompt)
    {
        services.serveSolidPicture(QSize(256, 256), QColor(30, 160, 90));
        return screen.generate(prompt) == GeneratorStatus::success
               && QTest::qWaitFor([&] { return screen.resultView()->photoImageView->hasImage(); }, kWaitMs);
    }

    static QMenu *open(Screen &screen, Opening opening)
    {
        ImageView *picture = screen.resultView()->photoImageView;
        switch (opening) {
        // Sends a Mouse-reason context menu event at the picture's centre, with the matching
        // global position, straight to the widget.
        case Opening::rightClick: {
            const QPoint at = picture->rect().center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
            QApplication::sendEvent(picture, &click);
            break;
        }
        case Opening::menuKey:
            // Keyboard openings need the picture to have focus first.
            picture->setFocus(Qt::TabFocusReason);
            QTest::keyClick(picture, Qt::Key_Menu);
            break;
        case Opening::shiftF10:
            picture->setFocus(Qt::TabFocusReason);
            QTest::keyClick(picture, Qt::Key_F10, Qt::ShiftModifier);
            break;
        }
        return shownMenu();
    }

    QString savedFile() const
    {
        const QStringList files = QDir(m_pictures->path()).entryList({QStringLiteral("*.png")}, QDir::Files);
        // Empty unless exactly one PNG was saved.
        return files.size() == 1 ? QDir(m_pictures->path()).filePath(files.first()) : QString();
    }

private slots:
    void initTestCase()
    {
        m_services = std::make_unique<Services>();
        // The recorder reports success at once, so nothing waits on a real file manager.
        m_previousShowItems = FileRevealer::shared().setShowItems([this](const QUrl &file, std::function<void(bool)> done) {
            m_shown.append(file);
            done(true);
        });
    }
    void cleanupTestCase()
    {
        FileRevealer::shared().setShowItems(m_previousShowItems);
        m_services.reset();
    }

    void init()
    {
        m_pictures = std::make_unique<QTemporaryDir>();
        qputenv("PIXOVERA_PICTURES_DIR", m_pictures->path().toUtf8());
        // Cleared so each test compares only its own reveals.
        m_shown.clear();
    }

    void opensFromTheMouseAndTheKeys_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::newRow("right click") << Opening::rightClick;
        QTest::newRow("Menu key") << Opening::menuKey;
        QTest::newRow("Shift+F10") << Opening::shiftF10;
    }
    void opensFromTheMouseAndTheKeys()
    {
        QFETCH(Opening, opening);
        Screen screen(services());
        QVERIFY(screen.exposed);

        // A sample: the picture can be copied, but it has none of a result's actions.
        QMenu *menu = open(screen, opening);
        QVERIFY(menu);
        // Before any generation the view shows a sample: only Copy Image is enabled.
        QCOMPARE(readItems(menu), (QStringList{QStringLiteral("Copy Image"), QStringLiteral("Save (off)"),
                                               QStringLiteral("Show in Folder (off)"), QStringLiteral("Share (off)"),
                                               QStringLiteral("Run Again (off)")}));
        QVERIFY(closeMenu(menu));

        QVERIFY(showResult(services(), screen, QStringLiteral("a lighthouse")));
        menu = open(screen, opening);
        QVERIFY(menu);
        QCOMPARE(readItems(menu), (QStringList{QStringLiteral("Copy Image"), QStringLiteral("Save"),
                                               QStringLiteral("Show in Folder (off)"), QStringLiteral("Share"),
                                               QStringLiteral("Run Again")}));
        // A keyboard opening must preselect the first item; the mouse case is not checked.
        if (opening != Opening::rightClick)
            QCOMPARE(menu->activeAction()->text(), QStringLiteral("Copy Image"));
        QVERIFY(closeMenu(menu));
    }

    void saveFromTheMenuOffersTheFolder()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showResult(services(), screen, QStringLiteral("a lighthouse")));
        services().takeEvents();

        QMenu *menu = open(screen, Opening::rightClick);
        QVERIFY(menu);
        choose(menu, QStringLiteral("Save"));
        AlertController *alert = screen.alert();
        QVERIFY(alert);
        // The saving is the Save button's own: its event, its alert.
        QCOMPARE(Services::names(services().takeEvents()), QStringList{QStringLiteral("Save Generation Pressed")});
        const QString file = savedFile();
        QVERIFY(!file.isEmpty());
        QCOMPARE(alert->title(), QStringLiteral("Saved!"));
        QCOMPARE(alert->message(), QStringLiteral("Added your creation to camera roll"));
        QCOMPARE(Screen::buttonTitles(alert), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Show in Folder")}));
        const QList<QLabel *> labels = alert->findChildren<QLabel *>();
        // The path label is found by a tooltip equal to the full saved path, and it must be plain
        // text.
        const auto path = std::find_if(labels.cbegin(), labels.cend(), [&](QLabel *label) { return label->toolTip() == file; });
        QVERIFY(path != labels.cend());
        QCOMPARE((*path)->textFormat(), Qt::PlainText);
        // Return still just closes the alert.
        QCOMPARE(alert->preferredAction()->text(), QStringLiteral("Cancel"));

        QPointer<AlertController> watched(alert);
        // Button 1 is Show in Folder, by the order buttonTitles reported.
        QTest::mouseClick(alert->actionButtons().at(1), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, kWaitMs);
        // The recorder must have received exactly the saved file's URL.
        QCOMPARE(m_shown, QList<QUrl>{QUrl::fromLocalFile(file)});

        menu = open(screen, Opening::rightClick);
        QVERIFY(menu);
        // Once the shown picture is saved, Show in Folder becomes enabled in the menu.
        QCOMPARE(readItems(menu).at(2), QStringLiteral("Show in Folder"));
        choose(menu, QStringLiteral("Show in Folder"));
        // A second reveal of the same file is appended, not merged.
        QCOMPARE(m_shown, (QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));

        // The next picture has not been saved.
        QVERIFY(showResult(services(), screen, QStringLiteral("a harbour")));
        menu = open(screen, Opening::rightClick);
        QVERIFY(menu);
        // A new result resets Show in Folder to disabled until it is saved.
        QCOMPARE(readItems(menu).at(2), QStringLiteral("Show in Folder (off)"));
        QVERIFY(closeMenu(menu));
    }

    void copyImagePutsThePngOnTheClipboard()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showResult(services(), screen, QStringLiteral("a lighthouse \"at dusk\"")));
        // Cleared so any data read later must come from the copy.
        QApplication::clipboard()->clear();

        QMenu *menu = open(screen, Opening::rightClick);
        QVERIFY(menu);
        choose(menu, QStringLiteral("Copy Image"));
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QVERIFY(copied->hasImage());
        QVERIFY(!copied->hasUrls()); // not saved yet
        const QImage png = decodedPng(copied->data(QStringLiteral("image/png")));
        QCOMPARE(png.size(), QSize(256, 256));
        QCOMPARE(png.text(QStringLiteral("Prompt")), QStringLiteral("a lighthouse \"at dusk\""));
        QCOMPARE(png.text(QStringLiteral("Style")), QStringLiteral("Normal"));
        QCOMPARE(png.text(QStringLiteral("Model")), QStringLiteral("togetherai"));
        QCOMPARE(png.text(QStringLiteral("Software")), QStringLiteral("Pixovera"));

        QTest::mouseClick(screen.resultView()->saveButton, Qt::LeftButton);
        QVERIFY(screen.answer(screen.alert()));
        menu = open(screen, Opening::rightClick);
        QVERIFY(menu);
        choose(menu, QStringLiteral("Copy Image"));
        copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied->hasFormat(QStringLiteral("image/png")));
        // After saving, a copy also carries the saved file's URL.
        QCOMPARE(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(savedFile())});
    }

    void aDragCarriesAPngFile()
    {
        QTemporaryDir drags;
        // A drag an hour and more ago is cleared away; a recent one may still be copied by its target.
        for (const auto &[name, age] : {std::pair{QStringLiteral("old"), 2 * 3600}, std::pair{QStringLiteral("recent"), 60}}) {
            QVERIFY(QDir(drags.path()).mkdir(name));
            QFile file(drags.filePath(name + QStringLiteral("/Pixovera.png")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // Backdates the folder itself, not the file inside it: "old" to two hours ago,
            // "recent" to one minute ago.
            std::filesystem::last_write_time(QFile::encodeName(drags.filePath(name)).toStdString(),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age));
        }
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The prompt holds a newline to check that it survives in a PNG text chunk.
        const PictureActions::Origin origin{QStringLiteral("a fox\nin snow"), QStringLiteral("Watercolor"), QString(), QUrl()};

        // dragData writes the PNG under drags.path() and clears old drag folders there.
        const std::unique_ptr<QMimeData> data = PictureMenu::dragData(picture, origin, drags.path());
        QVERIFY(data);
        QCOMPARE(data->urls().size(), 1);
        const QString path = data->urls().constFirst().toLocalFile();
        QVERIFY2(path.startsWith(drags.path() + QLatin1Char('/')) && path.endsWith(QStringLiteral(".png")), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The image/png data must equal the written file byte for byte.
        QCOMPARE(data->data(QStringLiteral("image/png")), bytes);
        const QImage png = decodedPng(bytes);
        QCOMPARE(png.size(), QSize(64, 48));
        QCOMPARE(png.text(QStringLiteral("Prompt")), QStringLiteral("a fox\nin snow"));
        QCOMPARE(png.text(QStringLiteral("Style")), QStringLiteral("Watercolor"));
        QCOMPARE(png.text(QStringLiteral("Software")), QStringLiteral("Pixovera"));
        // The two-hour-old folder is removed, while the one-minute-old file is kept.
        QVERIFY(!QFileInfo::exists(drags.filePath(QStringLiteral("old"))));
        QVERIFY(QFileInfo::exists(drags.filePath(QStringLiteral("recent/Pixovera.png"))));
    }

    void draggingThePictureStartsADrag()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showResult(services(), screen, QStringLiteral("a lighthouse")));
        ImageView *picture = screen.resultView()->photoImageView;
        // Where the platform runs a loop of its own for the drag, it is called off from inside it.
        QTimer::singleShot(0, picture, [picture] {
            if (picture->findChild<QDrag *>())
                QDrag::cancel();
        });
        const QPoint from = picture->rect().center();
        // Moves 2 pixels past the start-drag distance so the move counts as a drag.
        const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
        QTest::mousePress(picture, Qt::LeftButton, {}, from);
        // A move with no button changing and the left button held, as during a real drag.
        QMouseEvent move(QEvent::MouseMove, to, picture->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &move);
        // The drag goes once the event loop turns again: until then it can be read.
        auto *drag = picture->findChild<QDrag *>();
        QVERIFY(drag);
        const QStringList carried = drag->mimeData()->formats();
        QVERIFY2(carried.contains(QStringLiteral("text/uri-list")) && carried.contains(QStringLiteral("image/png")),
                 qPrintable(carried.join(QLatin1Char(' '))));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestPictureMenu)
#include "tst_picturemenu.moc"
