/*
 * Runs a first launch with onboarding turned on and checks that the intro appears no sooner than
 * about two seconds. While it is up, the generator is hidden from accessibility and Tab cannot
 * reach it. Two interests are then picked, and the emulator must receive exactly one onboarding
 * row holding them. Finally the generator is back on top and one prompt produces one generation.
 * Every step runs in a single test function, in this order, on one harness.
 */
#include "AppHarness.h"
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/onboarding/ArtSelectionViewController.h"
#include "platform/widgets/CollectionViewCell.h"
#include "ui/onboarding/IntroViewController.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

// A new installation's first launch on a real X server: the onboarding comes up two seconds after the
// generator, two interests are picked, the row reaches the feedback service, and the generator works.
class FirstLaunchTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onboardingThenGenerator()
    {
        // Fields: phone class (tablet and desktop off), a temporary folder, and onboarding turned
        // on.
        AppHarness harness({false, {}, {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("true")}}});
        QVERIFY(harness.fetchRemoteConfiguration());
        // Started before launch, so the elapsed time includes the whole launch sequence.
        QElapsedTimer clock;
        clock.start();
        harness.launch();
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));

        const auto top = [&] { return harness.tabs()->topMostViewController(); };
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<IntroViewController *>(top()), 10000);
        // Not before its two seconds (a coarse timer may fire up to 5 % early).
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
        auto *intro = qobject_cast<IntroViewController *>(top());
        QVERIFY(NavigationController::of(intro));
        // Under the onboarding the generator is hidden from screen readers and out of the window's
        // accessible children; Tab stays in the onboarding.
        const auto generatorHidden = [&harness] {
            return QAccessible::queryAccessibleInterface(harness.generator())->state().invisible;
        };
        // Only the window's direct accessible children are searched, not the whole tree.
        const auto windowLists = [&harness](QObject *object) {
            QAccessibleInterface *window = QAccessible::queryAccessibleInterface(harness.window());
            for (int i = 0; i < window->childCount(); ++i) {
                if (window->child(i)->object() == object)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(generatorHidden());
        QVERIFY(!windowLists(harness.tabs()));
        for (int i = 0; i < 4; ++i) {
            // Falls back to the window when nothing has focus yet, so the first Tab still goes
            // somewhere.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : harness.window(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget());
            QVERIFY2(!harness.tabs()->isAncestorOf(QApplication::focusWidget()),
                     QApplication::focusWidget()->metaObject()->className());
        }

        QTest::mouseClick(intro->getStartedButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ArtSelectionViewController *>(top()));
        auto *selection = qobject_cast<ArtSelectionViewController *>(top());
        QTRY_VERIFY(!selection->continueButton()->geometry().isEmpty());
        for (const QString &category : {QStringLiteral("Anime"), QStringLiteral("Fantasy")}) {
            const int item = int(selection->artCategories().indexOf(category));
            // Waits for the cell to exist, since the collection creates cells as it lays them out.
            QTRY_VERIFY(selection->bubbleCollectionView()->cellForItem(item));
            CollectionViewCell *bubble = selection->bubbleCollectionView()->cellForItem(item);
            QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->rect().center());
        }
        QCOMPARE(selection->selectedCategories(), QSet<QString>({QStringLiteral("Anime"), QStringLiteral("Fantasy")}));
        QTest::mouseClick(selection->continueButton(), Qt::LeftButton);

        // The row arrives; the onboarding is gone and the generator is on top again.
        QTRY_COMPARE(harness.emulator().airtable().acceptedRecords(QStringLiteral("onboardingselection")).size(), 1);
        const QJsonObject row = harness.emulator().airtable().acceptedRecords(QStringLiteral("onboardingselection")).first();
        // The selections arrive as one ", "-joined string; comparing them as sets ignores their
        // order.
        const QStringList picked = row.value(QStringLiteral("selections")).toString().split(QStringLiteral(", "));
        QCOMPARE(QSet<QString>(picked.begin(), picked.end()), QSet<QString>({QStringLiteral("Anime"), QStringLiteral("Fantasy")}));
        QCOMPARE(row.value(QStringLiteral("userId")).toString().size(), 36);
        GeneratorViewController *generator = harness.generator();
        // The cast gives both sides of QTRY_COMPARE the same pointer type.
        QTRY_COMPARE(top(), static_cast<ViewController *>(generator));
        QTRY_VERIFY(!generatorHidden());
        QVERIFY(windowLists(harness.tabs()));

        InputBar *bar = generator->promptInputBar;
        QTest::mouseClick(bar->textView()->viewport(), Qt::LeftButton);
        QTest::keyClicks(bar->textView(), QStringLiteral("A paper boat on a pond"));
        // Return in the text view sends the prompt here, without clicking the send button.
        QTest::keyClick(bar->textView(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(generator->generatorView->exportButtonView->isVisible(), 30000);
        // Exactly one generation reached the emulator for the one prompt.
        QCOMPARE(harness.emulator().together().generations().size(), 1);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstLaunchTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_firstlaunch.moc"
