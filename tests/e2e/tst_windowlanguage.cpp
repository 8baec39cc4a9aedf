/*
 * Launches the application under a German locale and checks the German texts a user sees and a
 * screen reader reports. main sets the locale environment before the QApplication exists and
 * installs the translations. initTestCase then starts one harness and window shared by both tests.
 * tabsAndButtonsAreGerman reads labels and accessible names. theSavedAlertIsGerman presses save
 * and checks the alert's title, message and cancel button, then closes it with Escape.
 */
#include "AppHarness.h"
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "app/TabBar.h"
#include "app/TabBarItem.h"
#include "platform/Localization.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Window.h"
#include "ui/common/RoundedButton.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>

// The real window on a German desktop: the tabs, the generator's button and its alerts speak German, to
// the eye and to a screen reader.
class WindowLanguageTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Same startup as the other window tests: onboarding is off through remote configuration, and
    // the first picture must load before any label is read.
    void initTestCase()
    {
        m_harness = std::make_unique<AppHarness>(AppHarness::Options{false, {}, {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("false")}}});
        QVERIFY(m_harness->fetchRemoteConfiguration());
        m_harness->launch();
        QVERIFY(QTest::qWaitForWindowExposed(m_harness->window()));
        m_generator = m_harness->generator();
        QVERIFY(m_generator);
        QTRY_VERIFY(m_generator->generatorView->photoImageView->hasImage());
    }

    void cleanupTestCase() { m_harness.reset(); }

    // Item 1 is the generator tab; its visible text and its accessible name must both be the
    // German word.
    void tabsAndButtonsAreGerman()
    {
        TabBar *bar = m_harness->tabs()->tabBar();
        QCOMPARE(bar->item(1)->text(), QStringLiteral("Erstellen"));
        QCOMPARE(QAccessible::queryAccessibleInterface(bar->item(1))->text(QAccessible::Name), QStringLiteral("Erstellen"));
        // The tab bar's own accessible name is checked as well as its items.
        QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name), QStringLiteral("Tabs"));
        QCOMPARE(m_generator->promptInputBar->sendTitle(), QStringLiteral("Erstellen"));
        QCOMPARE(m_generator->promptInputBar->placeholder(), QStringLiteral("Schreib hier deinen ersten Prompt"));
        // The save button is checked through its accessible name, the text a screen reader
        // announces for it.
        QCOMPARE(QAccessible::queryAccessibleInterface(m_generator->generatorView->saveButton)->text(QAccessible::Name),
                 QStringLiteral("Speichern"));
    }

    // Saving a picture ends in the German alert; its button too.
    void theSavedAlertIsGerman()
    {
        AnimatedTabBarController *tabs = m_harness->tabs();
        // A real click on save; the alert may take a while to come up, so up to 15 seconds are
        // allowed.
        QTest::mouseClick(m_generator->generatorView->saveButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AlertController *>(tabs->topMostViewController()), 15000);
        auto *alert = qobject_cast<AlertController *>(tabs->topMostViewController());
        QCOMPARE(alert->title(), QStringLiteral("Gespeichert!"));
        QCOMPARE(alert->message(), QStringLiteral("Deine Kreation liegt jetzt in deinen Bildern"));
        QTRY_VERIFY(alert->hasAppeared());
        QStringList buttons;
        // Collects the text of every button inside the alert; on failure all of them are printed,
        // joined by "|".
        for (QAbstractButton *button : alert->findChildren<QAbstractButton *>())
            buttons.append(button->text());
        QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join(QLatin1Char('|'))));
        // Escape with a null target reaches the alert through focus; the generator must be topmost
        // again afterwards.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        QTRY_COMPARE(tabs->topMostViewController(), static_cast<ViewController *>(m_generator));
    }

private:
    std::unique_ptr<AppHarness> m_harness;
    GeneratorViewController *m_generator = nullptr;
};

int main(int argc, char *argv[])
{
    // A German session, whatever the test runner's environment says.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANGUAGE", "de");
    qputenv("LANG", "de_DE.UTF-8");
    // The environment is set first because the application object reads the locale when it is
    // created.
    QApplication app(argc, argv);
    // Loads the translations for the locale just set; it needs the application object created
    // above.
    Localization::install(app);
    WindowLanguageTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowlanguage.moc"
