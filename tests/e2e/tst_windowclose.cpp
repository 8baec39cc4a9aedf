#include "AppHarness.h"
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "app/WindowApplication.h"
#include "config/Analytics.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Window.h"
#include "ui/generator/GeneratorViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

// The whole application as `pixovera` runs it, closed by its user while a generation is still out and
// the analytics service does not answer: the event loop ends, the process gets its exit code back
// without a crash, and the events it could not send are there for the next launch.
class WindowCloseTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingDuringAGenerationEndsCleanly()
    {
        AppHarness harness(AppHarness::Options{false, {}, {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("false")}}});
        QVERIFY(harness.fetchRemoteConfiguration());
        Emulator &emulator = harness.emulator();
        emulator.together().answerWith(FakeResponse::hang());
        emulator.mixpanel().answer(FakeMixpanel::Answer::Hang);

        // Played from inside the application's event loop, one step per tick.
        enum class Step { findWindow, typePrompt, waitForRequest, done } step = Step::findWindow;
        QPointer<GeneratorViewController> generator;
        QPointer<Window> window;
        QElapsedTimer sinceStart;
        sinceStart.start();
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            if (sinceStart.elapsed() > 60000 && window) {
                // Never hang the suite: give up, the checks below fail.
                window->close();
                return;
            }
            switch (step) {
            case Step::findWindow:
                window = Window::keyWindow();
                if (window && window->isVisible()) {
                    auto *tabs = qobject_cast<AnimatedTabBarController *>(window->rootViewController());
                    generator = tabs ? qobject_cast<GeneratorViewController *>(tabs->viewController(1)) : nullptr;
                    if (generator && generator->promptInputBar)
                        step = Step::typePrompt;
                }
                break;
            case Step::typePrompt: {
                InputBar *bar = generator->promptInputBar;
                QTest::keyClicks(bar->textView(), QStringLiteral("A lighthouse in a storm"));
                if (bar->sendButton()->isEnabled()) {
                    QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
                    step = Step::waitForRequest;
                }
                break;
            }
            case Step::waitForRequest:
                if (!emulator.together().generations().isEmpty()) {
                    step = Step::done;
                    window->close();
                }
                break;
            case Step::done:
                break;
            }
        });
        driver.start();

        const int exitCode = WindowApplication::run(*qApp);
        driver.stop();
        QCOMPARE(step, Step::done);
        QCOMPARE(exitCode, 0);
        QVERIFY(!window);

        // The next launch sends what this one could not.
        emulator.mixpanel().answer(FakeMixpanel::Answer::Accept);
        Analytics::start();
        QVERIFY(QCoro::waitFor(Analytics::flush(std::chrono::seconds(20))));
        QStringList sent;
        for (const QJsonObject &event : emulator.mixpanel().acceptedEvents())
            sent.append(event.value(QStringLiteral("event")).toString());
        QVERIFY2(sent.contains(QStringLiteral("Generate Pressed")), qPrintable(sent.join(QStringLiteral(", "))));
        QVERIFY(QCoro::waitFor(Analytics::finish(std::chrono::seconds(5))));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    WindowCloseTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowclose.moc"
