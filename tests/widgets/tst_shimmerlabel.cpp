/*
 * Checks ShimmerLabel's loop: a gradient band sweeps across the text for 1.25 s, the sweep stops,
 * then after a 2.5 s pause it sweeps again. ManualTiming is injected through setTiming so the
 * tests drive time by hand: nowMs returns the field now, singleShot only queues the step, and
 * fireNext advances now by that step's delay and runs it. Tests can also move now directly to
 * sample the band mid-sweep without firing anything. The checks cover colours, gradient geometry
 * and locations, starting twice, steps that outlive the label, resizing, painted pixels, and the
 * real timers.
 */
#include "TestSupport.h"

#include "platform/widgets/ShimmerLabel.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// Steps through the loop by hand: the clock stands still until a step is fired.
class ManualTiming final : public ShimmerLabel::Timing
{
public:
    // One queued step and the delay it asked for.
    struct Pending
    {
        int delayMs;
        std::function<void()> step;
    };

    // Time stands still between calls; only fireNext or a test moving now changes it.
    qint64 nowMs() const override { return now; }
    // Ignores the context on purpose: the label must not rely on the scheduler to drop its steps.
    void singleShot(int delayMs, QObject *, std::function<void()> step) override { pending.append({delayMs, std::move(step)}); }

    // Moves the clock to the oldest pending step and runs it; returns its delay.
    int fireNext()
    {
        // Steps run first in, first out, in the order the label scheduled them.
        Pending next = pending.takeFirst();
        // Adds the delay to the current time rather than jumping to a fixed time, so a test that
        // moved now by hand must move it back first.
        now += next.delayMs;
        next.step();
        return next.delayMs;
    }

    // Tests move this only by relative amounts, never compare it directly.
    qint64 now = 1000;
    QList<Pending> pending;
};

// Takes the colour by value, so the caller's colour keeps its alpha.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// A label on a manual clock, sized like the intro's title.
struct Fixture
{
    Fixture()
    {
        // Set before any start, so no step ever goes to the real timers.
        label.setTiming(timing);
        // The gradient numbers in loopSteps follow from this size: the frame spans three widths,
        // 900 by 40.
        label.resize(300, 40);
    }

    std::shared_ptr<ManualTiming> timing = std::make_shared<ManualTiming>();
    ShimmerLabel label{QStringLiteral("Welcome to Pixovera")};
};

void compareLocations(const std::array<qreal, 3> &actual, const std::array<qreal, 3> &expected)
{
    // Each of the three locations must match within 0.001.
    for (size_t i = 0; i < 3; ++i)
        QVERIFY2(qAbs(actual[i] - expected[i]) < 1e-3,
                 qPrintable(QStringLiteral("location %1: %2, expected %3").arg(i).arg(actual[i]).arg(expected[i])));
}

// The highest alpha of the text's pixels in a band of columns.
int brightest(const QImage &image, int fromX, int toX)
{
    // Scans every row of columns fromX up to but not including toX.
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX; ++x)
            alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
    return alpha;
}

} // namespace

class TestShimmerLabel : public QObject
{
    Q_OBJECT

private slots:
    void constants()
    {
        // In seconds: 1.25 and 2.5 become the 1250 ms and 2500 ms delays the label schedules.
        QCOMPARE(ShimmerLabel::shimmerDuration, 1.25);
        QCOMPARE(ShimmerLabel::shimmerDelay, 2.5);
    }

    void colours_data()
    {
        QTest::addColumn<bool>("hasOriginal");
        QTest::addColumn<QColor>("swept");
        QTest::addColumn<QColor>("between");
        const QColor red(Qt::red);
        const QColor standard = ShimmerLabel::standardLabelColor();
        // Red sweeps at full opacity and rests at 0.7 between sweeps.
        QTest::newRow("red") << true << red << withOpacity(red, 0.7);
        // Without an original colour the standard colour is used, and it stays fully opaque
        // between sweeps.
        QTest::newRow("no original colour") << false << standard << withOpacity(standard, 1.0);
    }

    // During a sweep the text is the colour at full opacity behind a 70 % / 100 % / 70 % band;
    // between sweeps it is the original colour at 70 %, or the standard colour when there is none.
    void colours()
    {
        QFETCH(bool, hasOriginal);
        QFETCH(QColor, swept);
        QFETCH(QColor, between);
        Fixture f;
        // Set first so the test sees the sweep replace it with the swept colour.
        f.label.setTextColor(Qt::blue);
        if (hasOriginal)
            f.label.setOriginalTextColor(swept);
        f.label.startShimmer();

        QCOMPARE(f.label.textColor(), withOpacity(swept, 1.0));
        const std::optional<QLinearGradient> gradient = f.label.gradientLayer();
        QVERIFY(gradient);
        const QGradientStops stops = gradient->stops();
        QCOMPARE(stops.size(), 3);
        QCOMPARE(stops.at(0).second, withOpacity(swept, 0.7));
        QCOMPARE(stops.at(1).second, withOpacity(swept, 1.0));
        QCOMPARE(stops.at(2).second, withOpacity(swept, 0.7));

        // The only queued step is the end of the sweep.
        f.timing->fireNext();
        QVERIFY(!f.label.gradientLayer());
        QCOMPARE(f.label.textColor(), between);
    }

    // Sweep (1.25 s) → stop → pause (2.5 s) → sweep, the band travelling from (0, 0.1, 0.2) to
    // (0.8, 0.9, 1.0) with ease-in-ease-out timing.
    void loopSteps()
    {
        Fixture f;
        f.label.setOriginalTextColor(QColor(Qt::red));
        QVERIFY(!f.label.hasShimmerTimer());
        f.label.startShimmer();
        QVERIFY(f.label.hasShimmerTimer());
        QCOMPARE(f.timing->pending.size(), 1);
        QCOMPARE(f.timing->pending.first().delayMs, 1250);
        // The frame starts one label width to the left and spans three widths; the gradient runs
        // from x = -300 to 600 along the middle row, y = 20.
        QCOMPARE(f.label.gradientFrame(), QRectF(-300, 0, 900, 40));
        const QLinearGradient gradient = *f.label.gradientLayer();
        QCOMPARE(gradient.start(), QPointF(-300, 20));
        QCOMPARE(gradient.finalStop(), QPointF(600, 20));

        compareLocations(f.label.gradientLocations(), {0.0, 0.1, 0.2});
        f.timing->now += 125;
        const qreal early = f.label.gradientLocations()[0];
        // At 125 ms, a tenth of the sweep, linear timing would move the band 0.8 × 0.1 = 0.08;
        // easing in must move it less.
        QVERIFY2(early > 0 && early < 0.8 * 0.1, qPrintable(QString::number(early)));
        f.timing->now += 500;
        // At 625 ms, half the sweep, easing is symmetric, so the band has moved 0.4 of the way.
        compareLocations(f.label.gradientLocations(), {0.4, 0.5, 0.6});
        f.timing->now += 625;
        compareLocations(f.label.gradientLocations(), {0.8, 0.9, 1.0});

        // Rewound to the sweep's start because fireNext adds the 1250 ms delay itself.
        f.timing->now -= 1250;
        QCOMPARE(f.timing->fireNext(), 1250);
        QVERIFY(!f.label.gradientLayer());
        QCOMPARE(f.timing->pending.size(), 1);
        QCOMPARE(f.timing->pending.first().delayMs, 2500);

        // The pause step starts the next sweep from the start, in full red, and schedules its end.
        QCOMPARE(f.timing->fireNext(), 2500);
        QVERIFY(f.label.gradientLayer());
        compareLocations(f.label.gradientLocations(), {0.0, 0.1, 0.2});
        QCOMPARE(f.label.textColor(), QColor(Qt::red));
        QCOMPARE(f.timing->pending.size(), 1);
        QCOMPARE(f.timing->pending.first().delayMs, 1250);
    }

    void startingTwiceRunsOneLoop()
    {
        Fixture f;
        f.label.startShimmer();
        f.timing->now += 600;
        const std::array<qreal, 3> before = f.label.gradientLocations();
        // A second start mid-sweep must neither restart the band nor queue another step.
        f.label.startShimmer();
        QCOMPARE(f.timing->pending.size(), 1);
        compareLocations(f.label.gradientLocations(), before);
        f.timing->fireNext();
        // Starting during the pause must not begin a sweep early nor add a second pending step.
        f.label.startShimmer();
        QCOMPARE(f.timing->pending.size(), 1);
        QVERIFY(!f.label.gradientLayer());
    }

    void stepsOfAGoneLabelDoNothing()
    {
        auto timing = std::make_shared<ManualTiming>();
        auto *label = new ShimmerLabel(QStringLiteral("Welcome"));
        label->setTiming(timing);
        label->startShimmer();
        // Ends the first sweep, leaving only the pause step queued.
        timing->fireNext();
        QCOMPARE(timing->pending.size(), 1);
        delete label;
        // The pause step outlives the label; it must run without touching the label and queue
        // nothing.
        timing->fireNext();
        QVERIFY(timing->pending.isEmpty());
    }

    void resizingDuringASweepResizesTheGradient()
    {
        Fixture f;
        f.label.startShimmer();
        f.label.resize(120, 30);
        // Three widths of 120 starting one width left, and the gradient on the new middle row, y =
        // 15.
        QCOMPARE(f.label.gradientFrame(), QRectF(-120, 0, 360, 30));
        const QLinearGradient gradient = *f.label.gradientLayer();
        QCOMPARE(gradient.start(), QPointF(-120, 15));
        QCOMPARE(gradient.finalStop(), QPointF(240, 15));
    }

    // Half way through a sweep the band lies on the middle of the label: full opacity there, 70 % on the left.
    void paintsTheBand()
    {
        Fixture f;
        f.label.setFont(QFont(QStringLiteral("Inter"), 28, QFont::Black));
        f.label.setText(QStringLiteral("MMMMMMMMMMMMMMMM"));
        f.label.setAlignment(Qt::AlignCenter);
        // Frame is -600 to 1200. At half sweep the middle stop lies at -600 + 0.5 × 1800 = 300,
        // and the band spans 0.4 to 0.6, x = 120 to 480.
        f.label.resize(600, 60);
        f.label.setOriginalTextColor(QColor(Qt::red));
        f.label.startShimmer();
        f.timing->now += 625;

        QImage image(f.label.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        f.label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Columns 290 to 310 sit on the middle stop, so the text there is fully opaque.
        QVERIFY(brightest(image, 290, 310) >= 250);
        const int left = brightest(image, 20, 120);
        // Columns 20 to 120 lie left of the band, at 70 %: 0.7 × 255 = 178.5, hence 178 with a
        // little tolerance.
        QVERIFY2(qAbs(left - 178) <= 3, qPrintable(QString::number(left)));
        // Every clearly visible pixel must be red, hue 0, whatever its opacity.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128)
                    QCOMPARE(QColor(image.pixel(x, y)).toRgb().hue(), 0);

        // Ends the sweep: the whole label falls back to 70 %, so the middle reads 178 too.
        f.timing->fireNext();
        image.fill(Qt::transparent);
        f.label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const int middle = brightest(image, 290, 310);
        QVERIFY2(qAbs(middle - 178) <= 3, qPrintable(QString::number(middle)));
    }

    // The real timers: sweep, stop, and a new sweep after the pause.
    void runsOnRealTimers()
    {
        // No setTiming here, so the label schedules on its default timing.
        ShimmerLabel label(QStringLiteral("Welcome"));
        label.resize(200, 30);
        label.setOriginalTextColor(QColor(Qt::white));
        label.startShimmer();
        QVERIFY(label.gradientLayer());
        // Waits up to 10 s for the sweep to end, then checks the resting 70 % white.
        QTRY_VERIFY_WITH_TIMEOUT(!label.gradientLayer(), 10000);
        QCOMPARE(label.textColor(), withOpacity(Qt::white, 0.7));
        QTRY_VERIFY_WITH_TIMEOUT(label.gradientLayer().has_value(), 10000);
        // During the next sweep the text is back at full white.
        QCOMPARE(label.textColor(), QColor(Qt::white));
    }
};

int main(int argc, char *argv[])
{
    // Constructed before the QApplication and kept alive for the whole run.
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestShimmerLabel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shimmerlabel.moc"
