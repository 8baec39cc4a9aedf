/*
 * Checks, per device class, the words the settings rows, the mail alert, the rating dialog and the
 * saved-picture alert use, and the about sheet that only the desktop class reaches. Most tests pin
 * the class through a guard, present the settings as a form sheet in a window, and drive it
 * through its row-selection handler. They then read whatever controller ends on top. Data
 * functions give one row per class, and the guard's destructor clears the override so later tests
 * see the detected class again.
 */
#include "GeneratorFixture.h"

#include "platform/DeploymentSettings.h"
#include "platform/MailComposer.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/RatingDialog.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "ui/common/RoundedButton.h"
#include "ui/engagement/AboutViewController.h"
#include "ui/engagement/SettingsViewController.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

using namespace GeneratorTest;

// Registers the idiom enum with the meta-type system so QTest::addColumn and QFETCH can carry it
// as a data column.
Q_DECLARE_METATYPE(DeviceClass::Idiom)

namespace {

// Overrides the device class for its own lifetime, and destruction hands std::nullopt back to drop
// the override. As Settings' first member it is set before any view is built and cleared only
// after every other member is destroyed.
struct ClassGuard
{
    explicit ClassGuard(DeviceClass::Idiom idiom) { DeviceClass::overrideForTesting(idiom); }
    ~ClassGuard() { DeviceClass::overrideForTesting(std::nullopt); }
};

// The settings as a sheet over a window of the class; mail cannot be sent.
struct Settings
{
    // Members are built in declaration order, so the override is already active when the root and
    // the settings controller are created. The composer's check always answers false, which is
    // what makes the contact row fall back to its alert.
    explicit Settings(DeviceClass::Idiom idiom)
        : guard(idiom)
        , root(new ViewController)
        , mail(UrlOpener::shared(), [] { return false; })
        , settings(new SettingsViewController(mail, root))
    {
        window.resize(1280, 800);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        settings->hide();
        // The settings controller is hidden before it is presented as a 460 by 390 form sheet over
        // the root, so top() returns it from the start.
        root->present(settings, std::make_unique<FormSheetPresentation>(QSize(460, 390)), false);
    }
    // Dismisses what the root presents before the window and its controllers are torn down.
    ~Settings() { root->dismiss(false); }

    // Calls the selection handler directly with the table view and row, so no cell position or
    // mouse event is needed.
    void choose(int row) const { settings->didSelectRow(settings->settingsTableView, row); }
    ViewController *top() const { return root->topMostViewController(); }

    ClassGuard guard;
    Window window;
    ViewController *root;
    MailComposer mail;
    SettingsViewController *settings;
};

} // namespace

// What the desktop class says and shows differently from the phone and tablet, and what it adds.
class TestDesktopClass : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> m_services;
    std::unique_ptr<QTemporaryDir> m_pictures;

private slots:
    void initTestCase() { m_services = std::make_unique<Services>(); }
    void cleanupTestCase() { m_services.reset(); }

    // The tablet shares the phone's titles. The desktop list differs only in the third, review,
    // entry and one extra About row at the end, so exactly one class diverges.
    void settingsRowsSayTheClassWords_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QStringList>("titles");
        const QStringList phone{QStringLiteral("Share with a friend"), QStringLiteral("Submit feedback"),
                                QStringLiteral("Review on App Store"), QStringLiteral("Remove Watermark"),
                                QStringLiteral("Try out Loomwise"),    QStringLiteral("Contact Us"),
                                QStringLiteral("Share new pictures to the global feed")};
        QStringList desktop = phone;
        desktop[2] = QStringLiteral("Review on the app's page");
        desktop.append(QStringLiteral("About Pixovera"));
        QTest::newRow("phone") << DeviceClass::Idiom::phone << phone;
        QTest::newRow("tablet") << DeviceClass::Idiom::tablet << phone;
        QTest::newRow("desktop") << DeviceClass::Idiom::desktop << desktop;
    }

    void settingsRowsSayTheClassWords()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QStringList, titles);
        Settings panel(idiom);
        QStringList shown;
        // Reads every row the table reports, so an extra or missing row fails the comparison just
        // as a wrong title does.
        for (int row = 0; row < panel.settings->settingsTableView->numberOfRows(); ++row) {
            TableViewCell *cell = panel.settings->settingsTableView->cellForRow(row);
            QVERIFY(cell);
            shown.append(cell->text());
        }
        QCOMPARE(shown, titles);
    }

    void mailAlertSaysTheClassWords_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QString>("message");
        // The address is taken from the deployment settings, so the expected text follows whatever
        // support address is configured.
        const QString address = DeploymentSettings::instance().value(DeploymentSettings::Key::SupportEmail);
        QTest::newRow("phone") << DeviceClass::Idiom::phone
                               << QStringLiteral("You don't seem to have mail configured on your phone. Try sending an email to ")
                                      + address + QStringLiteral(" directly");
        QTest::newRow("desktop") << DeviceClass::Idiom::desktop
                                 << QStringLiteral("You don't seem to have mail configured on this computer. Try sending an email to ")
                                        + address + QStringLiteral(" directly");
    }

    void mailAlertSaysTheClassWords()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QString, message);
        Settings panel(idiom);
        // With the composer's check answering false, Contact Us presents this alert instead of a
        // composer.
        panel.choose(SettingsViewController::contactRow);
        auto *alert = qobject_cast<AlertController *>(panel.top());
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Mail not configured"));
        QCOMPARE(alert->message(), message);
        alert->dismiss(false);
    }

    void ratingDialogSaysTheClassWords_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QString>("message");
        QTest::newRow("phone") << DeviceClass::Idiom::phone << QStringLiteral("Tap a star to rate it.");
        QTest::newRow("desktop") << DeviceClass::Idiom::desktop << QStringLiteral("Click a star to rate it.");
    }

    void ratingDialogSaysTheClassWords()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QString, message);
        Settings panel(idiom);
        // The dialog is requested over the settings sheet with a callback answering true. Only its
        // accessible description, which holds the class-dependent instruction, is compared.
        RatingDialog *dialog = RatingDialog::request(panel.top(), QStringLiteral("Pixovera"), [] { return true; });
        QVERIFY(dialog);
        QCOMPARE(dialog->accessibleDescription(), message);
        dialog->dismiss(false);
    }

    void savedAlertSaysTheClassWords_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QString>("message");
        QTest::newRow("phone") << DeviceClass::Idiom::phone << QStringLiteral("Added your creation to camera roll");
        QTest::newRow("desktop") << DeviceClass::Idiom::desktop << QStringLiteral("Added your creation to your Pictures folder");
    }

    void savedAlertSaysTheClassWords()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QString, message);
        // A fresh temporary folder per data row, held in the member so it outlives the screen. The
        // environment variable points the save at it.
        m_pictures = std::make_unique<QTemporaryDir>();
        qputenv("PIXOVERA_PICTURES_DIR", m_pictures->path().toUtf8());
        // This screen takes the class directly as an argument rather than through a guard.
        Screen screen(*m_services, 2, idiom);
        QVERIFY(screen.exposed);
        // The fake service answers the next generation with a plain 256 by 256 picture, giving the
        // result view an image to save.
        m_services->serveSolidPicture(QSize(256, 256), Qt::darkGreen);
        QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::success);
        QTRY_VERIFY(screen.resultView()->photoImageView->hasImage());
        QTest::mouseClick(screen.resultView()->saveButton, Qt::LeftButton);
        AlertController *alert = screen.alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Saved!"));
        QCOMPARE(alert->message(), message);
    }

    // Name and version are replaced by known values and restored by a scope guard on every exit,
    // including the early return of a failed QCOMPARE, so later tests keep the real ones.
    void aboutSheetShowsVersionFolderAndLicences()
    {
        const QString name = QCoreApplication::applicationName();
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationName(QStringLiteral("Pixovera"));
        QCoreApplication::setApplicationVersion(QStringLiteral("4.5.6"));
        const auto restore = qScopeGuard([&] {
            QCoreApplication::setApplicationName(name);
            QCoreApplication::setApplicationVersion(version);
        });
        Settings panel(DeviceClass::Idiom::desktop);
        panel.choose(SettingsViewController::aboutRow);
        auto *about = qobject_cast<AboutViewController *>(panel.top());
        QVERIFY(about);
        // The about sheet is a form sheet, like the settings that present it.
        QVERIFY(dynamic_cast<FormSheetPresentation *>(about->presentation()));
        QCOMPARE(about->versionLabel->text(), QStringLiteral("Pixovera 4.5.6"));

        // The path as it is, whatever it holds, and selectable for copying.
        QCOMPARE(about->dataFolderLabel->text(), QDir::toNativeSeparators(DeploymentSettings::dataDirectory()));
        // Plain text keeps a folder name containing markup-like characters from being rendered as
        // rich text.
        QCOMPARE(about->dataFolderLabel->textFormat(), Qt::PlainText);
        QVERIFY(about->dataFolderLabel->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(about->dataFolderLabel->textInteractionFlags() & Qt::TextSelectableByKeyboard);

        const QString licences = about->licenceView->toPlainText();
        // Each entry is looked for in the licence text with whitespace collapsed, so line wrapping
        // in the view cannot hide a match. The failure message names the missing entry.
        for (const char *item : {"Qt 6 (LGPL-3)", "QCoro (MIT)", "ICU (Unicode-DFS-2016)", "zlib (Zlib)",
                                 "Dancing Script (OFL-1.1)", "Inter (OFL-1.1)", "Liberation (OFL-1.1)",
                                 "Noto Color Emoji (OFL-1.1)"})
            QVERIFY2(licences.simplified().contains(QString::fromLatin1(item)), item);
        QVERIFY(about->licenceView->isReadOnly());

        QTest::mouseClick(about->doneButton, Qt::LeftButton);
        // Done must dismiss only the about sheet, so the top returns to the settings controller
        // rather than to the root. QTRY polls until this holds or times out.
        QTRY_COMPARE(panel.top(), static_cast<ViewController *>(panel.settings));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestDesktopClass)

#include "tst_desktopclass.moc"
