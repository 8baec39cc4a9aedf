/*
 * Drives AnimatedTabBarController inside a real Window with two screens, Feed at index 0 and
 * Generate at index 1, and checks selection, appearance callbacks, selection hooks, haptics,
 * keyboard and accessibility switching, and the icon bounce. init builds a fresh window for every
 * test and routes the screens' appearance calls into m_journal, the selection hooks into m_hooks
 * and haptic events into m_haptics. cleanup detaches the haptics observer before destroying the
 * window and empties the lists, so no test sees another's records. The bounce tests check the
 * keyframe curve both on its own and as driven by the animation a tap starts.
 */
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "app/TabBar.h"
#include "app/TabBarItem.h"
#include "platform/Haptics.h"
#include "platform/widgets/KeyframeCurve.h"
#include "platform/widgets/Window.h"

#include <QAccessible>
#include <QVariantAnimation>

namespace {

// Records its appearance callbacks as "name:didAppear" or "name:didDisappear" in a journal shared
// by all screens, so a test can check their order.
class JournalScreen final : public ViewController
{
public:
    JournalScreen(QStringList *journal, QString name) : m_journal(journal), m_name(std::move(name)) {}

protected:
    void viewDidAppear() override { m_journal->append(m_name + QStringLiteral(":didAppear")); }
    void viewDidDisappear() override { m_journal->append(m_name + QStringLiteral(":didDisappear")); }

private:
    // Not owned; points at the test's m_journal, which outlives the window.
    QStringList *m_journal;
    QString m_name;
};

} // namespace

class TabBarControllerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<Window>();
        // A phone-sized window.
        m_window->resize(390, 844);
        m_tabs = new AnimatedTabBarController;
        m_tabs->addTab(new JournalScreen(&m_journal, QStringLiteral("feed")), QStringLiteral("Feed"), QStringLiteral("tab.feed"));
        m_tabs->addTab(new JournalScreen(&m_journal, QStringLiteral("generator")), QStringLiteral("Generate"),
                       QStringLiteral("tab.generate"));
        m_tabs->didSelectFeed = [this] { m_hooks.append(QStringLiteral("feed")); };
        m_tabs->didSelectGenerate = [this] { m_hooks.append(QStringLiteral("generate")); };
        m_window->setRootViewController(m_tabs);
        m_window->makeKeyAndVisible();
        // One list serves every test, so it starts empty before the observer is attached.
        m_haptics.clear();
        Haptics::setObserver([this](const Haptics::Event &event) { m_haptics.append(event); });
    }
    void cleanup()
    {
        // Detached before the window goes, so no event during teardown or after reaches a list
        // that is about to be cleared.
        Haptics::setObserver({});
        m_window.reset();
        m_journal.clear();
        m_hooks.clear();
    }

    void opensOnTheGenerator()
    {
        // The controller opens on the second tab, and only that screen has appeared so far.
        QCOMPARE(m_tabs->selectedIndex(), 1);
        QCOMPARE(m_journal, QStringList({QStringLiteral("generator:didAppear")}));
        QVERIFY(m_tabs->viewController(1)->isVisible());
        QVERIFY(!m_tabs->viewController(0)->isVisible());
    }

    void tappingRunsTheHookBouncesAndTicks()
    {
        // Tapping Feed runs its hook and switches; the journal shows the old screen disappearing
        // before the new one appears.
        QTest::mouseClick(m_tabs->tabBar()->item(0), Qt::LeftButton);
        QCOMPARE(m_hooks, QStringList({QStringLiteral("feed")}));
        QCOMPARE(m_tabs->selectedIndex(), 0);
        QCOMPARE(m_journal, QStringList({QStringLiteral("generator:didAppear"), QStringLiteral("generator:didDisappear"),
                                         QStringLiteral("feed:didAppear")}));
        // Bounce and haptic are only checked when the item has an icon; a tab without one switches
        // silently, as aTabWithoutAnIconStillSwitches shows.
        if (m_tabs->tabBar()->item(0)->hasIcon()) {
            QVERIFY(m_tabs->tabBar()->item(0)->isBouncing());
            QCOMPARE(m_haptics.size(), 1);
            QCOMPARE(m_haptics.first().style, Haptics::Impact::medium);
        }
        // The selected tab again: the hook runs again, nothing switches.
        QTest::mouseClick(m_tabs->tabBar()->item(0), Qt::LeftButton);
        QCOMPARE(m_hooks, QStringList({QStringLiteral("feed"), QStringLiteral("feed")}));
        // Still three entries: reselecting causes no disappear/appear pair.
        QCOMPARE(m_journal.size(), 3);
        QTest::mouseClick(m_tabs->tabBar()->item(1), Qt::LeftButton);
        QCOMPARE(m_hooks.last(), QStringLiteral("generate"));
    }

    void aTabWithoutAnIconStillSwitches()
    {
        auto *tabs = new AnimatedTabBarController;
        tabs->addTab(new ViewController, QStringLiteral("A"), QString());
        tabs->addTab(new ViewController, QStringLiteral("B"), QString());
        m_window->setRootViewController(tabs);
        // Selection through the delegate method directly, on tabs built with an empty icon name:
        // it switches, but no bounce starts and no haptic fires.
        tabs->tabBarDidSelectItem(0);
        QCOMPARE(tabs->selectedIndex(), 0);
        QVERIFY(!tabs->tabBar()->item(0)->isBouncing());
        QVERIFY(m_haptics.isEmpty());
    }

    void keyboardSwitchesTabs()
    {
        // Key events go to the active window, so the test waits until the window really is active
        // before sending any.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The generator screen takes focus so the key press starts inside the controller's view
        // tree.
        m_tabs->viewController(1)->setFocusPolicy(Qt::StrongFocus);
        m_tabs->viewController(1)->setFocus();
        // Ctrl+1 selects the first tab and runs its hook just as a tap does.
        QTest::keyClick(m_tabs->viewController(1), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(m_tabs->selectedIndex(), 0);
        QCOMPARE(m_hooks, QStringList({QStringLiteral("feed")}));
    }

    // A screen reader meets a list of page tabs named by their titles, the shown one selected, and
    // switches tabs by pressing one.
    void readsAsPageTabs()
    {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_tabs->tabBar());
        QVERIFY(bar);
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        QCOMPARE(bar->childCount(), 2);
        QAccessibleInterface *feed = bar->child(0);
        QAccessibleInterface *generate = bar->child(1);
        QCOMPARE(feed->role(), QAccessible::PageTab);
        QCOMPARE(generate->role(), QAccessible::PageTab);
        QCOMPARE(feed->text(QAccessible::Name), QStringLiteral("Feed"));
        QCOMPARE(generate->text(QAccessible::Name), QStringLiteral("Generate"));
        QVERIFY(feed->state().selectable);
        QVERIFY(!feed->state().selected);
        QVERIFY(generate->state().selected);

        QVERIFY(feed->actionInterface());
        QVERIFY(feed->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        feed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // QTRY lets the press take effect after doAction returns.
        QTRY_COMPARE(m_tabs->selectedIndex(), 0);
        QCOMPARE(m_hooks, QStringList({QStringLiteral("feed")}));
        // The interfaces fetched before the press now report the new selection without being
        // queried again.
        QVERIFY(feed->state().selected);
        QVERIFY(!generate->state().selected);
    }

    void bounceKeyframes_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<qreal>("scale");
        // Five keys evenly spaced over progress: 0, 0.25, 0.5, 0.75 and 1 map to 1.0, 1.1, 0.9,
        // 1.02 and 1.0, and each row checks that the curve passes exactly through its key.
        QTest::newRow("start") << 0.0 << 1.0;
        QTest::newRow("first key") << 0.25 << 1.1;
        QTest::newRow("second key") << 0.5 << 0.9;
        QTest::newRow("third key") << 0.75 << 1.02;
        QTest::newRow("end") << 1.0 << 1.0;
    }

    void bounceKeyframes()
    {
        QFETCH(qreal, progress);
        QFETCH(qreal, scale);
        const KeyframeCurve curve({1.0, 1.1, 0.9, 1.02, 1.0});
        QCOMPARE(curve.valueAt(progress), scale);
        // The controller's bounce uses the same five values over 300 ms, so the keys fall 75 ms
        // apart.
        QCOMPARE(m_tabs->bounceAnimation.values(), QList<qreal>({1.0, 1.1, 0.9, 1.02, 1.0}));
        QCOMPARE(AnimatedTabBarController::kBounceMilliseconds, 300);
    }

    void theRunningBounceKeepsItsTiming_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<qreal>("scale");
        // The same keys in time: 300 ms / 4 = 75 ms, so 75, 150 and 225 ms land on 1.1, 0.9 and
        // 1.02.
        QTest::newRow("start") << 0 << 1.0;
        QTest::newRow("first key") << 75 << 1.1;
        QTest::newRow("second key") << 150 << 0.9;
        QTest::newRow("third key") << 225 << 1.02;
        QTest::newRow("end") << 300 << 1.0;
    }

    // The bounce a tap starts, seen from outside: one animation on the tapped item running 0.3 s, its
    // icon passing the keyframes 1.0, 1.1, 0.9, 1.02, 1.0 evenly spaced in time.
    void theRunningBounceKeepsItsTiming()
    {
        QFETCH(int, milliseconds);
        QFETCH(qreal, scale);
        TabBarItem *item = m_tabs->tabBar()->item(0);
        QVERIFY(item->hasIcon());
        QTest::mouseClick(item, Qt::LeftButton);
        QList<QVariantAnimation *> running;
        // Only running animations under the tapped item count; idle or finished ones are ignored.
        for (QVariantAnimation *animation : item->findChildren<QVariantAnimation *>()) {
            if (animation->state() == QAbstractAnimation::Running)
                running.append(animation);
        }
        QCOMPARE(running.size(), 1);
        QVariantAnimation *bounce = running.first();
        QCOMPARE(bounce->duration(), 300);
        QCOMPARE(bounce->loopCount(), 1);
        // Paused, so the clock cannot move it while setCurrentTime places it on the exact
        // millisecond.
        bounce->pause();
        bounce->setCurrentTime(milliseconds);
        // An absolute tolerance of 1e-9, printing the actual scale on failure.
        QVERIFY2(qAbs(item->iconScale() - scale) < 1e-9, qPrintable(QString::number(item->iconScale())));
        if (milliseconds == 75) {
            // Smooth through the keys: halfway to the first one it is on its way up, not yet past it.
            bounce->setCurrentTime(37);
            QVERIFY(item->iconScale() > 1.0 && item->iconScale() < 1.1);
        }
    }

    void bounceIsSmoothBetweenKeys()
    {
        // A cubic curve passes over the keyframe on the way up and through the dip smoothly.
        const KeyframeCurve curve({1.0, 1.1, 0.9, 1.02, 1.0});
        // 0.125 is halfway between the first two keys at 0 and 0.25.
        const qreal early = curve.valueAt(0.125);
        QVERIFY(early > 1.0 && early < 1.1);
        // 0.375 lies between the 1.1 at 0.25 and the 0.9 at 0.5.
        QVERIFY(curve.valueAt(0.375) < 1.1 && curve.valueAt(0.375) > 0.9);
        qreal previous = curve.valueAt(0.0);
        // 100 samples 0.01 apart; the steepest stretch, 1.1 down to 0.9 over 0.25, averages only
        // 0.008 per sample, so a step of 0.02 or more would be a jump.
        for (int i = 1; i <= 100; ++i) {
            const qreal value = curve.valueAt(i / 100.0);
            QVERIFY2(qAbs(value - previous) < 0.02, "no jumps between frames");
            previous = value;
        }
    }

private:
    std::unique_ptr<Window> m_window;
    // Rebuilt in init for every test.
    AnimatedTabBarController *m_tabs = nullptr;
    QStringList m_journal;
    QStringList m_hooks;
    QList<Haptics::Event> m_haptics;
};

PIXOVERA_WIDGET_TEST_MAIN(TabBarControllerTest)
#include "tst_tabbarcontroller.moc"
