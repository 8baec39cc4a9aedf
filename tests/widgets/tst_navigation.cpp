/*
 * Checks that pushing a screen onto a NavigationController, both animated and at once, runs the
 * page life-cycle callbacks in order and makes the new page the top and topmost controller,
 * filling the container. It also checks that dismissing the presented container destroys its
 * pages. JournalScreen records each callback into a shared string list, which the assertions then
 * compare.
 */
#include "TestSupport.h"

#include "platform/widgets/NavigationController.h"
#include "platform/widgets/OverFullScreenPresentation.h"
#include "platform/widgets/Window.h"

namespace {

// Writes "name:event" into a list owned by the test, so the order of callbacks across several
// screens can be compared as one sequence.
class JournalScreen final : public ViewController
{
public:
    JournalScreen(QStringList *journal, QString name) : m_journal(journal), m_name(std::move(name)) {}

protected:
    void viewDidLoad() override { m_journal->append(m_name + QStringLiteral(":load")); }
    void viewDidAppear() override { m_journal->append(m_name + QStringLiteral(":didAppear")); }
    void viewDidDisappear() override { m_journal->append(m_name + QStringLiteral(":didDisappear")); }

private:
    QStringList *m_journal;
    QString m_name;
};

} // namespace

class NavigationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushShowsTheNewScreenOnTop_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated") << true;
        QTest::newRow("at once") << false;
    }

    void pushShowsTheNewScreenOnTop()
    {
        QFETCH(bool, animated);
        QStringList journal;
        Window window;
        window.resize(390, 844);
        auto *root = new ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();

        auto *intro = new JournalScreen(&journal, QStringLiteral("intro"));
        auto *navigation = new NavigationController(intro);
        // Presenting without animation runs the root page's load and appear callbacks
        // synchronously, which the next comparison relies on.
        root->present(navigation, std::make_unique<OverFullScreenPresentation>(), false);
        QCOMPARE(journal, QStringList({QStringLiteral("intro:load"), QStringLiteral("intro:didAppear")}));
        QCOMPARE(root->topMostViewController(), intro);

        auto *next = new JournalScreen(&journal, QStringLiteral("next"));
        navigation->pushViewController(next, animated);
        // The animated push finishes later on the event loop, so the test waits for all five
        // entries before comparing them.
        QTRY_COMPARE(journal.size(), 5);
        // The new page loads before the old one disappears, and it appears only after that.
        QCOMPARE(journal.mid(2), QStringList({QStringLiteral("next:load"), QStringLiteral("intro:didDisappear"),
                                              QStringLiteral("next:didAppear")}));
        QCOMPARE(navigation->topViewController(), next);
        QCOMPARE(root->topMostViewController(), next);
        // NavigationController::of finds the container from a page inside it.
        QCOMPARE(NavigationController::of(next), navigation);
        // The page's geometry may only settle once the transition ends, hence the retrying
        // comparison.
        QTRY_COMPARE(next->geometry(), navigation->rect());
        QVERIFY(!intro->isVisible());
        // Dismissing the container takes both pages away.
        QPointer<JournalScreen> watched(next);
        root->dismiss(false);
        // Deletion may be deferred, so the guarded pointer is polled until it clears.
        QTRY_VERIFY(!watched);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
