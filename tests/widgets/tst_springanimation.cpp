/*
 * Checks the spring curve that SpringAnimation::position computes from progress, duration in
 * seconds, damping and initial velocity, then checks that a SpringAnimation applies that curve to
 * interpolated QPoint values. The curve test is data-driven: each row gives a damping and velocity
 * and says whether the curve should rise above 1.
 */
#include "TestSupport.h"

#include "platform/widgets/SpringAnimation.h"

#include <QApplication>
#include <QPoint>

#include <algorithm>

class TestSpringAnimation : public QObject
{
    Q_OBJECT

private slots:
    // Damping below 1 is expected to overshoot and damping of 1 or more is not, so damping 2.0
    // must behave like the critical case and not creep in more slowly.
    void curve_data()
    {
        QTest::addColumn<qreal>("damping");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<bool>("overshoots");
        QTest::newRow("onboarding spring") << 0.75 << 0.4 << true;
        QTest::newRow("bouncy") << 0.3 << 0.0 << true;
        QTest::newRow("critically damped") << 1.0 << 0.0 << false;
        QTest::newRow("over-damped behaves as critical") << 2.0 << 0.0 << false;
    }

    // Starts at 0, ends exactly at 1, overshoots only when under-damped, and has settled before the end.
    void curve()
    {
        QFETCH(qreal, damping);
        QFETCH(qreal, velocity);
        QFETCH(bool, overshoots);
        constexpr qreal seconds = 0.75;
        // The first argument is normalised progress: exactly 0 at the start and exactly 1 at the
        // end, whatever the spring parameters.
        QCOMPARE(SpringAnimation::position(0.0, seconds, damping, velocity), 0.0);
        QCOMPARE(SpringAnimation::position(1.0, seconds, damping, velocity), 1.0);
        qreal highest = 0;
        // Samples 999 points strictly inside the range. The 1e-3 margin keeps rounding just above
        // 1 from counting as an overshoot.
        for (int i = 1; i < 1000; ++i)
            highest = std::max(highest, SpringAnimation::position(i / 1000.0, seconds, damping, velocity));
        QCOMPARE(highest > 1.0 + 1e-3, overshoots);
        // At 95 % of the progress the spring must already be within 0.01 of its end, so the tail
        // has settled and there is no visible jump at the last frame.
        QVERIFY(qAbs(1.0 - SpringAnimation::position(0.95, seconds, damping, velocity)) < 0.01);
    }

    void initialVelocityGivesAHeadStart()
    {
        // Early on, at 2 % of the progress, a large initial velocity must put the curve ahead of
        // the curve that starts from rest.
        const qreal still = SpringAnimation::position(0.02, 0.75, 0.75, 0.0);
        const qreal pushed = SpringAnimation::position(0.02, 0.75, 0.75, 4.0);
        QVERIFY2(pushed > still, qPrintable(QStringLiteral("%1 <= %2").arg(pushed).arg(still)));
    }

    // The interpolated values follow the spring, past the end value and back, and land on it.
    void animatesValuesThroughTheOvershoot()
    {
        SpringAnimation animation(0.75, 0.4);
        animation.setDuration(750);
        animation.setStartValue(QPoint(0, 400));
        animation.setEndValue(QPoint(0, 0));
        // y runs from 400 down to 0, so an overshoot shows as a negative y, and the smallest y
        // seen is tracked.
        int lowest = 400;
        for (int ms = 0; ms <= 750; ms += 5) {
            animation.setCurrentTime(ms);
            lowest = std::min(lowest, animation.currentValue().toPoint().y());
        }
        QVERIFY2(lowest < 0, qPrintable(QString::number(lowest)));
        // Setting the end time again after the sweep must give exactly the end value, with no
        // leftover from the curve.
        animation.setCurrentTime(750);
        QCOMPARE(animation.currentValue().toPoint(), QPoint(0, 0));
    }
};

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestSpringAnimation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_springanimation.moc"
