/*
 * Checks SpringPopoverTransition::animateTransition, which places a destination widget in a
 * container, shows it, and returns an animation that springs it up from half the container's
 * height below its final frame. The completion callback must run exactly once: true when the
 * animation reaches its end, false when there is no destination, when the animation is stopped, or
 * when the destination is destroyed. Each test builds a Fixture that owns the container, the
 * destination and the list of recorded completions.
 */
#include "TestSupport.h"

#include "platform/widgets/SpringPopoverTransition.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// A phone-sized container and a screen to present into it.
struct Fixture
{
    Fixture()
    {
        container.resize(390, 844);
        container.show();
        // Created without a parent and held by a QPointer, so the pointer becomes null if the test
        // or the transition deletes it, and the destructor's delete is then a no-op on null.
        destination = new QWidget;
    }
    ~Fixture() { delete destination; }

    SpringPopoverTransition::Completion recorder()
    {
        // The lambda captures this, so the completion must not be called after the Fixture is
        // gone.
        return [this](bool finished) { completions.append(finished); };
    }

    QWidget container;
    QPointer<QWidget> destination;
    QList<bool> completions;
};

} // namespace

class TestSpringPopoverTransition : public QObject
{
    Q_OBJECT

private slots:
    void constants()
    {
        QCOMPARE(SpringPopoverTransition::transitionDuration, 0.75);
        QCOMPARE(SpringPopoverTransition::springDamping, 0.75);
        QCOMPARE(SpringPopoverTransition::initialSpringVelocity, 0.4);
    }

    void springsUpIntoPlace_data()
    {
        QTest::addColumn<QRect>("finalFrame");
        QTest::newRow("full screen") << QRect(0, 0, 390, 844);
        QTest::newRow("inset frame") << QRect(20, 100, 300, 500);
    }

    // Starts half the container's height below, rises past its place, and comes to rest exactly on it.
    void springsUpIntoPlace()
    {
        QFETCH(QRect, finalFrame);
        Fixture f;
        QAbstractAnimation *animation =
            SpringPopoverTransition().animateTransition(f.destination, finalFrame, &f.container, f.recorder());
        QVERIFY(animation);
        // Pausing stops the animation from advancing by itself, so only setCurrentTime drives it
        // below.
        animation->pause();
        QCOMPARE(animation->duration(), 750);
        QCOMPARE(f.destination->parentWidget(), &f.container);
        QVERIFY(f.destination->isVisible());
        // Starts 422 points down, which is half of the container's 844-point height, at the final
        // frame's size.
        QCOMPARE(f.destination->geometry(), finalFrame.translated(0, 422));

        int highest = f.destination->y();
        for (int ms = 0; ms < 750; ms += 5) {
            animation->setCurrentTime(ms);
            // y grows downward, so the highest point reached is the smallest y.
            highest = std::min(highest, f.destination->y());
            QCOMPARE(f.destination->size(), finalFrame.size());
        }
        QVERIFY2(highest < finalFrame.y(), qPrintable(QStringLiteral("highest %1").arg(highest)));
        // No completion may be reported before the end time is reached.
        QVERIFY(f.completions.isEmpty());

        animation->setCurrentTime(750);
        QCOMPARE(f.destination->geometry(), finalFrame);
        QCOMPARE(f.completions, QList<bool>{true});
    }

    void completesWhenRunFreely()
    {
        Fixture f;
        SpringPopoverTransition().animateTransition(f.destination, QRect(0, 0, 390, 844), &f.container, f.recorder());
        // Left to the event loop, the 750 ms animation must finish within the 10-second wait and
        // report true.
        QTRY_COMPARE_WITH_TIMEOUT(f.completions, QList<bool>{true}, 10000);
        QCOMPARE(f.destination->pos(), QPoint(0, 0));
    }

    void withoutADestinationCompletesUnfinished()
    {
        Fixture f;
        QAbstractAnimation *animation =
            SpringPopoverTransition().animateTransition(nullptr, QRect(0, 0, 390, 844), &f.container, f.recorder());
        // With a null destination no animation is returned, and the completion runs at once with
        // false.
        QVERIFY(!animation);
        QCOMPARE(f.completions, QList<bool>{false});
    }

    void interruptedCompletesUnfinishedOnce_data()
    {
        QTest::addColumn<bool>("destroyDestination");
        QTest::newRow("stopped") << false;
        QTest::newRow("destination destroyed") << true;
    }

    void interruptedCompletesUnfinishedOnce()
    {
        QFETCH(bool, destroyDestination);
        Fixture f;
        // A QPointer is used so the test can see the animation being deleted.
        QPointer<QAbstractAnimation> animation =
            SpringPopoverTransition().animateTransition(f.destination, QRect(0, 0, 390, 844), &f.container, f.recorder());
        animation->setCurrentTime(200);
        if (destroyDestination)
            delete f.destination;
        else
            animation->stop();
        // Stopping and destroying the destination must both report false at once.
        QCOMPARE(f.completions, QList<bool>{false});
        // Flushes deferred deletions so an animation that called deleteLater is destroyed now, and
        // then checks that its destruction reports no second completion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!animation);
        QCOMPARE(f.completions, QList<bool>{false});
    }
};

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestSpringPopoverTransition test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_springpopovertransition.moc"
