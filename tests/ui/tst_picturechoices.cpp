/*
 * Drives the picture-choices bar through two data rows and follows each choice outward. Each row
 * resets the preferences, notes the library count and the fake servers' request counts, and picks
 * privacy with the keyboard and shape with the mouse. It then generates and compares the new
 * library entry, the generation request body, the note label and the fakes' traffic against those
 * baselines. Firebase clients point at emulator URLs served by in-process fakes, so uploads and
 * documents can be counted.
 */
#include "GeneratorFixture.h"

#include "fakes/FakeFirestore.h"
#include "fakes/FakeStorage.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/PictureLibrary.h"
#include "platform/widgets/AnimatedSegmentControl.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/PictureChoicesBar.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

using namespace GeneratorTest;

// The generator screen's shape and privacy choices: what the user picks reaches the service's
// request, the library's record and the result view, and a private picture reaches neither of the
// Firebase project's services.
class TestPictureChoices : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> m_services;
    // The fakes live for the whole class and their request lists grow across rows, so checks
    // compare against counts taken at the start of each row.
    FakeFirestore m_firestore;
    FakeStorage m_storage;

private slots:
    void initTestCase()
    {
        m_services = std::make_unique<Services>();
        // The feed is replaced once for all rows, with fixed project and bucket names pointing at
        // the fakes' local URLs.
        m_services->feed = std::make_unique<FirestoreDB>(std::make_shared<FirebaseFeedStore>(
            FirestoreClient::Config{FirebaseService::forEmulator(m_firestore.baseUrl()), QStringLiteral("demo-project"),
                                    QStringLiteral("(default)"), {}},
            StorageClient::Config{FirebaseService::forEmulator(m_storage.baseUrl()), QStringLiteral("demo-bucket"), {}}));
    }

    void choicesReachEverything_data()
    {
        QTest::addColumn<bool>("keepPrivate");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QString>("shape");
        // Segment index 1 is expected to select portrait and index 2 landscape.
        QTest::newRow("private portrait") << true << 1 << "portrait";
        QTest::newRow("shared landscape") << false << 2 << "landscape";
    }

    void choicesReachEverything()
    {
        QFETCH(bool, keepPrivate);
        QFETCH(int, segment);
        QFETCH(QString, shape);
        // Resets both preferences so each row starts with privacy off (the button is then checked
        // as unchecked) and no shape. Without this, the previous row's choice would carry over.
        Preferences::standard().setValues({{QStringLiteral("keepNewPicturesPrivate"), false}, {QStringLiteral("pictureShape"), QVariant()}});
        // The library in the default directory is shared across rows, so only the increase is
        // checked.
        const int before = PictureLibrary(PictureLibrary::defaultDirectory()).count().value();
        const qsizetype firestoreBefore = m_firestore.requests().size();
        const qsizetype storageBefore = m_storage.requests().size();

        Screen screen(*m_services);
        QVERIFY(screen.exposed);
        PictureChoicesBar *choices = screen.screen->pictureChoicesBar;
        QVERIFY(choices);
        // The switch reads as one to a screen reader, by its name and its state.
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(choices->privateButton);
        QVERIFY(button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Keep new pictures private"));
        QVERIFY(button->state().checkable);
        QVERIFY(!button->state().checked);
        if (keepPrivate) {
            choices->privateButton->setFocus();
            // Toggles with Space on the focused button, the way a keyboard user would.
            QTest::keyClick(choices->privateButton, Qt::Key_Space);
            QVERIFY(button->state().checked);
        }
        QTest::mouseClick(choices->shapeControl->buttons().at(segment), Qt::LeftButton);
        QCOMPARE(Preferences::standard().object(QStringLiteral("pictureShape")).toString(), shape);
        QCOMPARE(Preferences::standard().boolean(QStringLiteral("keepNewPicturesPrivate")), keepPrivate);

        screen.type(QStringLiteral("a quiet harbour"));
        screen.pressSend();
        // Waits until the library holds exactly one more entry.
        QTRY_COMPARE_WITH_TIMEOUT(PictureLibrary(PictureLibrary::defaultDirectory()).count().value(), before + 1, kWaitMs);

        // Expects the new entry to come first in the listing.
        const LibraryEntry entry = PictureLibrary(PictureLibrary::defaultDirectory()).list(LibraryQuery()).value().first();
        QCOMPARE(entry.prompt, QStringLiteral("a quiet harbour"));
        QCOMPARE(entry.shape, shape);
        QCOMPARE(entry.published, !keepPrivate);
        const QJsonObject body = m_services->together.generations().last().json();
        // Only the orientation is compared, not the exact size: portrait means width below height,
        // and landscape the reverse.
        QCOMPARE(body.value(QStringLiteral("width")).toInt() < body.value(QStringLiteral("height")).toInt(), shape == QStringLiteral("portrait"));
        QCOMPARE(body.value(QStringLiteral("width")).toInt() > body.value(QStringLiteral("height")).toInt(), shape == QStringLiteral("landscape"));

        QLabel *note = screen.screen->generatorView->privateNoteLabel;
        // The note shows only for a private picture, but its text is checked in both rows.
        QCOMPARE(note->isVisible(), keepPrivate);
        QCOMPARE(note->text(), QStringLiteral("Kept private: only in your library"));
        if (keepPrivate) {
            // A private picture must cause no request at all to either fake.
            QCOMPARE(m_firestore.requests().size(), firestoreBefore);
            QCOMPARE(m_storage.requests().size(), storageBefore);
        } else {
            QCOMPARE(m_storage.uploads().size(), storageBefore + 1);
            // Firestore's REST form wraps a string field as an object with a stringValue key.
            QCOMPARE(m_firestore.documents().last().fields.value(QStringLiteral("shape")).toObject(),
                     (QJsonObject{{QStringLiteral("stringValue"), shape}}));
        }
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestPictureChoices)
#include "tst_picturechoices.moc"
