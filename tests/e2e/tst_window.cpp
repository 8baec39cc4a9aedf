/*
 * Drives the launched application through its real widgets and checks each step against the
 * in-process emulator. initTestCase brings up one harness and window, and the tests share them in
 * order. generatesOnEachRoute switches remote-configuration flags and the selected style, types a
 * prompt and presses send. It then checks the result view, which one emulated image service got
 * the request, and the new feed document. keysWorkFromTheTabBar needs the result that the last
 * data row leaves on screen.
 */
#include "AppHarness.h"
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "app/TabBar.h"
#include "app/TabBarItem.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Window.h"
#include "ui/common/CaptionView.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/generator/HapticCarousel.h"
#include "ui/generator/PatternSelectorCell.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>

// The real window on a real X server, against the emulator's services in this process: what a user does
// by clicking reaches each service, and the result view shows what came back.
class WindowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the whole class, so every data row and the keyboard test reuse this window and
    // generator controller.
    void initTestCase()
    {
        // The third option seeds the remote configuration with onboarding switched off, so the
        // first window shown is the tab bar with the generator.
        m_harness = std::make_unique<AppHarness>(AppHarness::Options{false, {}, {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("false")}}});
        QVERIFY(m_harness->fetchRemoteConfiguration());
        m_harness->launch();
        QVERIFY(QTest::qWaitForWindowExposed(m_harness->window()));
        m_generator = m_harness->generator();
        QVERIFY(m_generator);
        // Waiting for the first picture means the generator view is fully populated before any
        // test clicks on it.
        QTRY_VERIFY(m_generator->generatorView->photoImageView->hasImage());
    }

    void cleanupTestCase() { m_harness.reset(); }

    // Each row names the remote-configuration flag switched on (empty for none), the carousel
    // index to select and the route expected to serve the request.
    void generatesOnEachRoute_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("route");
        // With neither flag set, the request goes to the together route; its model name is checked
        // below as "togetherai".
        QTest::newRow("Together for a plain style") << QString() << 0 << QStringLiteral("together");
        QTest::newRow("fal when it is switched on") << QStringLiteral("shouldUseFalAI") << 2 << QStringLiteral("fal");
        QTest::newRow("OpenAI for a logo") << QStringLiteral("shouldUseOpenAI") << 1 << QStringLiteral("openai");
    }

    // Each row republishes the whole configuration, so a flag left on by an earlier row is
    // switched off again.
    void generatesOnEachRoute()
    {
        QFETCH(QString, flags);
        QFETCH(int, style);
        QFETCH(QString, route);
        Emulator &emulator = m_harness->emulator();
        // Every key is listed with both route flags false, so the flags of an earlier row cannot
        // leak into this one.
        QHash<QString, QString> values{{QStringLiteral("togetherAIAPIKey"), QStringLiteral("emulator")},
                                       {QStringLiteral("falAIAPIKey"), QStringLiteral("emulator")},
                                       {QStringLiteral("openAIAPIKey"), QStringLiteral("emulator")},
                                       {QStringLiteral("shouldShowOnboarding"), QStringLiteral("false")},
                                       {QStringLiteral("shouldUseFalAI"), QStringLiteral("false")},
                                       {QStringLiteral("shouldUseOpenAI"), QStringLiteral("false")}};
        // Overwrites the one flag named by the row, for example "shouldUseFalAI" becomes "true"
        // for the fal row.
        if (!flags.isEmpty())
            values.insert(flags, QStringLiteral("true"));
        // Serving alone changes only the emulator; the fetch that follows is what makes the
        // running application read the new values.
        emulator.remoteConfig().serve(values);
        QVERIFY(m_harness->fetchRemoteConfiguration());

        // The style, by clicking its thumbnail in the carousel.
        if (m_generator->selectedIndex != style) {
            // The cell may not be laid out yet right after a configuration change, so the test
            // waits for it before reading its geometry.
            QTRY_VERIFY(m_generator->hapticCarousel->cellForItem(style));
            PatternSelectorCell *cell = m_generator->hapticCarousel->cellForItem(style);
            QTest::mouseClick(m_generator->hapticCarousel, Qt::LeftButton, {}, cell->geometry().center());
            QTRY_COMPARE(m_generator->selectedIndex, style);
        }

        // The route is appended so each row's prompt is unique and can be matched in its request
        // and its feed document.
        const QString prompt = QStringLiteral("A red fox in the snow, take ") + route;
        // Each emulator keeps every request since launch; these counts mark where this row's
        // requests begin, for mid() below.
        const int togetherBefore = int(emulator.together().generations().size());
        const int falBefore = int(emulator.fal().submissions().size());
        const int openAIBefore = int(emulator.openAI().generations().size());
        const int documentsBefore = int(emulator.firestore().documents().size());
        InputBar *bar = m_generator->promptInputBar;
        // Clicking the text view first gives it keyboard focus, so keyClicks types into the bar as
        // a user would.
        QTest::mouseClick(bar->textView()->viewport(), Qt::LeftButton);
        QTest::keyClicks(bar->textView(), prompt);
        QTRY_VERIFY(bar->sendButton()->isEnabled());
        QTest::mouseClick(bar->sendButton(), Qt::LeftButton);

        GeneratorView *result = m_generator->generatorView;
        // Generation runs asynchronously through the emulator; both the export button and a loaded
        // image must appear, and up to 30 seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(result->exportButtonView->isVisible() && result->photoImageView->hasImage(), 30000);
        // The caption shows the prompt in double quotes, for example "A red fox in the snow, take
        // fal" with quotes around it.
        QCOMPARE(result->captionTextView->text(), QLatin1Char('"') + prompt + QLatin1Char('"'));
        // Maps the row's route to the model name stored on the current generation: together to
        // "togetherai", fal to "falai", anything else to "openai".
        QCOMPARE(m_generator->generatorViewModel.currentGeneration.value()->model, route == QLatin1String("together") ? QStringLiteral("togetherai") : route == QLatin1String("fal") ? QStringLiteral("falai") : QStringLiteral("openai"));

        // Exactly the chosen service drew it, with the prompt in its request.
        const auto together = emulator.together().generations().mid(togetherBefore);
        const auto fal = emulator.fal().submissions().mid(falBefore);
        const auto openAI = emulator.openAI().generations().mid(openAIBefore);
        // Exactly one new request on the expected route and none on the other two; a request on a
        // wrong route fails here.
        QCOMPARE(together.size(), route == QLatin1String("together") ? 1 : 0);
        QCOMPARE(fal.size(), route == QLatin1String("fal") ? 1 : 0);
        QCOMPARE(openAI.size(), route == QLatin1String("openai") ? 1 : 0);
        // Takes the single new request from whichever list holds it; the checks above guarantee
        // exactly one list is non-empty.
        const RecordedRequest sent = !together.isEmpty() ? together.first() : !fal.isEmpty() ? fal.first() : openAI.first();
        // The request body is printed on failure to show what prompt was actually sent.
        QVERIFY2(sent.json().value(QStringLiteral("prompt")).toString().contains(prompt), sent.body.constData());

        // And the picture reached the global feed.
        QTRY_VERIFY_WITH_TIMEOUT(emulator.firestore().documents().size() > documentsBefore, 30000);
        // The newest document is taken as this row's; the emulator stores fields in typed form, so
        // the prompt sits under "stringValue".
        const QJsonObject fields = emulator.firestore().documents().last().fields;
        QCOMPARE(fields.value(QStringLiteral("prompt")).toObject().value(QStringLiteral("stringValue")).toString(), prompt);
    }

    // With a result on screen: the tab bar reads as page tabs, Ctrl+S saves while the keys are on the
    // tab bar, and when the "Saved!" alert closes with Escape the keys go back to the tab.
    void keysWorkFromTheTabBar()
    {
        // Depends on generatesOnEachRoute having run first and left a result with its export
        // button visible.
        GeneratorView *result = m_generator->generatorView;
        QVERIFY(result->exportButtonView->isVisible());
        // Keyboard events with a null target go to the active window, so the window must be active
        // before any key is sent.
        QVERIFY(QTest::qWaitForWindowActive(m_harness->window()));
        AnimatedTabBarController *tabs = m_harness->tabs();

        // The tab bar and its items must expose tab-list and tab roles to assistive tools; item 1
        // is the generator tab and must report itself selected.
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        QAccessibleInterface *generate = QAccessible::queryAccessibleInterface(tabs->tabBar()->item(1));
        QCOMPARE(generate->role(), QAccessible::PageTab);
        QVERIFY(generate->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(tabs->tabBar()->item(0))->state().selected);

        // Captures the application's log from here on, so the save can be detected by its
        // "Finished saving" message.
        LogCapture log;
        tabs->tabBar()->item(1)->setFocus(Qt::TabFocusReason);
        // A null widget sends the shortcut to the focused widget in the active window, here tab
        // item 1, as a real key press would arrive.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Finished saving")), 15000);
        QTRY_VERIFY(qobject_cast<AlertController *>(tabs->topMostViewController()));
        auto *alert = qobject_cast<AlertController *>(tabs->topMostViewController());
        QCOMPARE(alert->title(), QStringLiteral("Saved!"));
        QTRY_VERIFY(alert->hasAppeared());
        // Escape goes to whatever holds focus while the alert is up; closing it must bring the
        // generator back as the topmost controller.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        QTRY_COMPARE(tabs->topMostViewController(), static_cast<ViewController *>(m_generator));
        // Focus must return to the same tab item that had it before the alert opened.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tabs->tabBar()->item(1)));
    }

private:
    // Owns the harness for the whole run; cleanupTestCase resets it after the last test.
    std::unique_ptr<AppHarness> m_harness;
    // Not owned here; it is taken from the harness and is valid only while the harness lives.
    GeneratorViewController *m_generator = nullptr;
};

// The QApplication must exist before the test object and qExec, because the harness creates
// widgets.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    WindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window.moc"
