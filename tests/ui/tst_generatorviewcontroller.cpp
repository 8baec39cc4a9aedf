/*
 * Drives the generator screen end to end through a fixture. Each test builds a Screen around one
 * shared Services object of fakes. It then acts through key presses, mouse clicks, the paginator
 * callback or the fixture's helpers. Finally it checks the input bar, the tags, the shown
 * generation, any alert, the tracked events and the stored preferences. Services is created once
 * in initTestCase and reused by every test, so whatever a test tells the fakes (endRequestsWith,
 * configure, answerWith) is still in force for the tests after it unless the test sets it back, as
 * cancelWhileGenerating does at its end. Data-driven tests pair a _data method, which fills a row
 * table, with a test body that reads each row through QFETCH.
 */
#include "GeneratorFixture.h"

#include "ui/common/RoundedButton.h"
#include "ui/generator/HapticCarousel.h"
#include "ui/generator/ScaledCenterCarouselPaginator.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>

using namespace GeneratorTest;

namespace {

// How a request ends at the services.
enum class Ending { loading, success, failed, contentWarning };

// The name of a sample's picture: the prompt's prefix, the style's file name in lower case.
QString samplePicture(int prompt, int style)
{
    // Indexed by the sample prompt's position, which matches the order of the tags.
    // QStringList::at asserts in debug builds if the index is out of range.
    static const QStringList prefixes{QStringLiteral("oilpainting"), QStringLiteral("vangogh"), QStringLiteral("tokyo"),
                                      QStringLiteral("ancientrome"), QStringLiteral("shipsea"), QStringLiteral("birdgarden")};
    // One name per style index, 0 to 4. Worked example: samplePicture(0, 3) gives
    // "oilpainting_pixar.png", the picture statusReactions expects after selecting style 3.
    static const QStringList fileNames{QStringLiteral("chatgpt"), QStringLiteral("logo"), QStringLiteral("watercolor"),
                                       QStringLiteral("pixar"), QStringLiteral("cinema")};
    // Rows that use -1 as their sample prompt never get here, because stylesAndTags only calls
    // this in the branch where no generated result is shown.
    return prefixes.at(prompt) + QLatin1Char('_') + fileNames.at(style) + QStringLiteral(".png");
}

} // namespace

// Registering both types lets QTest::addColumn and QFETCH carry them as column types.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(DeviceClass::Idiom)

class TestGeneratorViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> m_services;

    // Dereferences without a check, so it is valid only between initTestCase and cleanupTestCase.
    Services &services() { return *m_services; }

    // Makes the next request end as asked.
    void endRequestsWith(Ending ending)
    {
        // Only reconfigures the fakes. The choice holds on the shared Services for every later
        // request, not just the next one, until something sets it again.
        switch (ending) {
        case Ending::loading:
            // A slow answer with a 30 second delay keeps the request in loading for as long as any
            // check here runs.
            services().together.answerWith(FakeTogether::Answer::Slow);
            services().together.setSlowDelay(30s);
            break;
        case Ending::success:
            services().together.answerWith(FakeTogether::Answer::Url);
            break;
        case Ending::failed:
            // The status code is set before switching to the error-status answer, so the fake
            // fails with 500.
            services().together.setErrorStatus(500);
            services().together.answerWith(FakeTogether::Answer::ErrorStatus);
            break;
        case Ending::contentWarning:
            // The refusal comes from the fal fake, so requests are first routed there through the
            // configuration flag, then refused at submission.
            services().configure({{QStringLiteral("shouldUseFalAI"), QStringLiteral("true")}});
            services().fal.setScenario(FakeFal::Scenario::RefusedAtSubmit);
            break;
        }
    }

private slots:
    // One Services for the whole class. Tests share its fakes, recorded requests and haptics.
    void initTestCase() { m_services = std::make_unique<Services>(); }
    void cleanupTestCase() { m_services.reset(); }

    // Expected geometry per device idiom, in the scroll content's coordinates. Worked phone
    // example: header top 10, height 34, so header.bottom() is 43 and the result view starts at 43
    // + 1 + 12 = 56.
    void layoutFollowsTheDeviceClass_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("headerHeight");
        QTest::addColumn<int>("headerGap");
        QTest::addColumn<int>("carouselHeight");
        QTest::newRow("phone") << DeviceClass::Idiom::phone << 15 << 10 << 34 << 12 << 90;
        // Tablet example: header bottom 20 + 30 - 1 = 49, so the result view starts at 49 + 1 + 24
        // = 74, with 70 pixels of inset on each side.
        QTest::newRow("tablet") << DeviceClass::Idiom::tablet << 70 << 20 << 30 << 24 << 120;
    }

    void layoutFollowsTheDeviceClass()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(int, inset);
        QFETCH(int, top);
        QFETCH(int, headerHeight);
        QFETCH(int, headerGap);
        QFETCH(int, carouselHeight);
        // The second argument is the launch count, which canceledStatusResetsFromTheSecondLaunch
        // sees stored as appOpenCount.
        Screen screen(services(), 2, idiom);
        QVERIFY(screen.exposed);
        GeneratorViewController *page = screen.screen;
        QWidget *content = page->layoutScrollView->widget();
        // Maps each widget's origin into the scroll view's content widget, so widgets nested at
        // different depths can be compared in one coordinate system.
        const auto frame = [content](QWidget *widget) { return QRect(widget->mapTo(content, QPoint(0, 0)), widget->size()); };

        QCOMPARE(page->pixoveraTitleLabel->text(), QStringLiteral("Pixovera🪄"));
        const QRect header = frame(page->pixoveraTitleLabel->parentWidget());
        // QRect::bottom() is top + height - 1, which is why every gap check below adds 1 before
        // the gap.
        QCOMPARE(header.top(), top);
        QCOMPARE(header.height(), headerHeight);
        const QRect result = frame(page->generatorView);
        // The result view is inset by the same amount on both sides of the scroll view's width.
        QCOMPARE(result.left(), inset);
        QCOMPARE(result.width(), page->layoutScrollView->width() - 2 * inset);
        QCOMPARE(result.top(), header.bottom() + 1 + headerGap);
        const QRect carousel = frame(page->hapticCarousel);
        QCOMPARE(carousel.height(), carouselHeight);
        // The 12 pixel gap between the result and the carousel, and the 10 pixel gap to the tags,
        // are the same for both idioms.
        QCOMPARE(carousel.top(), result.bottom() + 1 + 12);
        QCOMPARE(frame(page->promptTagList).top(), carousel.bottom() + 1 + 10);
        // The header button sits at the right end of the header.
        QCOMPARE(frame(page->headerButton).right(), result.right());
        QCOMPARE(screen.inputBar()->sendTitle(), QStringLiteral("Generate"));
        // There is one tag per sample prompt, in the same order, which the index-based tag taps in
        // other tests rely on.
        QCOMPARE(screen.tags().size(), kSamplePrompts.size());
        for (int i = 0; i < kSamplePrompts.size(); ++i)
            QCOMPARE(screen.tags().at(i)->text(), kSamplePrompts.at(i));
    }

    // Each row pairs how the request ends with the input bar state and the alert the screen should
    // show afterwards.
    void statusReactions_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("sendEnabled");
        QTest::addColumn<bool>("spinning");
        QTest::addColumn<bool>("textKept");
        QTest::addColumn<bool>("placeholderReset");
        QTest::addColumn<QString>("alertTitle");
        QTest::addColumn<QStringList>("alertMessages");
        QTest::addColumn<QStringList>("alertButtons");

        // While loading, send is disabled and spins, the text stays, and the launch-1 screen keeps
        // its first placeholder.
        QTest::newRow("loading") << Ending::loading << false << true << true << false << QString() << QStringList()
                                 << QStringList();
        // Success clears the text and swaps in one of the reset placeholders, with no alert.
        QTest::newRow("success") << Ending::success << true << false << false << true << QString() << QStringList()
                                 << QStringList();
        // Failure keeps the typed text, so the user can retry. Its alert has a single OK button.
        QTest::newRow("failed") << Ending::failed << true << false << true << false << QStringLiteral("Failed to generate image")
                                << QStringList{QStringLiteral(
                                       "Unfortunately there was an error generating your image. Please try again later.")}
                                << QStringList{QStringLiteral("OK")};
        // The send button stays disabled until the user types again.
        QTest::newRow("contentWarning") << Ending::contentWarning << false << false << false << true
                                        << QStringLiteral("Sensitive Content Detected") << kContentMessages
                                        << QStringList{QStringLiteral("OK")};
    }

    void statusReactions()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, sendEnabled);
        QFETCH(bool, spinning);
        QFETCH(bool, textKept);
        QFETCH(bool, placeholderReset);
        QFETCH(QString, alertTitle);
        QFETCH(QStringList, alertMessages);
        QFETCH(QStringList, alertButtons);

        // Launch count 1: the placeholder stays the first one unless the status change resets it.
        Screen screen(services(), 1);
        QVERIFY(screen.exposed);
        endRequestsWith(ending);
        // Calls the paginator callback directly with position 3, so a later fallback to a sample
        // uses style 3's picture.
        screen.screen->paginatorDidSelectItem(screen.screen->hapticCarousel, 3);
        const QString prompt = QStringLiteral("a lighthouse at dusk");
        screen.type(prompt);
        screen.pressSend();
        // A loading request cannot finish within the test, so waiting for an outcome would time
        // out. The test only lets events settle and checks that the status is still loading.
        if (ending == Ending::loading) {
            Screen::settle();
            QCOMPARE(screen.status(), GeneratorStatus::loading);
        } else {
            // waitForOutcome returns once the status has left loading.
            QVERIFY(screen.waitForOutcome() != GeneratorStatus::loading);
        }

        QCOMPARE(screen.inputBar()->isSendEnabled(), sendEnabled);
        QCOMPARE(screen.inputBar()->isSpinning(), spinning);
        QCOMPARE(screen.inputBar()->text(), textKept ? prompt : QString());
        if (placeholderReset)
            QVERIFY2(kResetPlaceholders.contains(screen.inputBar()->placeholder()), qPrintable(screen.inputBar()->placeholder()));
        else
            QCOMPARE(screen.inputBar()->placeholder(), kFirstPlaceholder);

        if (alertTitle.isEmpty()) {
            QVERIFY(!screen.screen->presentedViewController());
            return;
        }
        AlertController *alert = screen.alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), alertTitle);
        // The content warning can show any one of several messages, so the check is membership in
        // the list rather than equality.
        QVERIFY2(alertMessages.contains(alert->message()), qPrintable(alert->message()));
        QCOMPARE(Screen::buttonTitles(alert), alertButtons);
        // Only the content warning goes on to check the sample fallback and the state of send
        // after the alert.
        if (ending == Ending::contentWarning) {
            // Once the alert is up, the last picture gives way to the selected style's first sample.
            QTRY_COMPARE_WITH_TIMEOUT(screen.generation()->imageName,
                                      std::optional<QString>(QStringLiteral("oilpainting_pixar.png")), kWaitMs);
            QCOMPARE(screen.generation()->generationType, GenerationType::local);
            // After the alert is answered, send stays disabled with an empty prompt. The first
            // typed character enables it again.
            QVERIFY(screen.answer(alert));
            QVERIFY(!screen.inputBar()->isSendEnabled());
            screen.type(QStringLiteral("a"));
            QVERIFY(screen.inputBar()->isSendEnabled());
        }
    }

    // Launch counts 1, 2 and 10: the first launch keeps the first placeholder, and every later one
    // resets it.
    void canceledStatusResetsFromTheSecondLaunch_data()
    {
        QTest::addColumn<qint64>("launch");
        QTest::addColumn<bool>("reset");
        QTest::newRow("first launch keeps the first placeholder") << qint64(1) << false;
        QTest::newRow("second launch") << qint64(2) << true;
        QTest::newRow("tenth launch") << qint64(10) << true;
    }

    void canceledStatusResetsFromTheSecondLaunch()
    {
        QFETCH(qint64, launch);
        QFETCH(bool, reset);
        Screen screen(services(), launch);
        QCOMPARE(Preferences::standard().integer(QStringLiteral("appOpenCount")), launch);
        // A freshly built screen starts in the canceled status, with no request made.
        QCOMPARE(screen.status(), GeneratorStatus::canceled);
        if (reset)
            QVERIFY2(kResetPlaceholders.contains(screen.inputBar()->placeholder()), qPrintable(screen.inputBar()->placeholder()));
        else
            QCOMPARE(screen.inputBar()->placeholder(), kFirstPlaceholder);
        // The canceled status enables the send button although the text is empty.
        QVERIFY(screen.inputBar()->text().isEmpty());
        QVERIFY(screen.inputBar()->isSendEnabled());
        QVERIFY(!screen.inputBar()->isSpinning());
    }

    // The failure alert is closed either through its OK button or with Escape.
    void failureAlertCancelsThePendingReview_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("OK pressed") << false;
        // Its one button is of the default kind, yet Escape closes it as it closes every alert.
        QTest::newRow("Escape") << true;
    }

    void failureAlertCancelsThePendingReview()
    {
        QFETCH(bool, escape);
        Screen screen(services());
        QVERIFY(screen.exposed);
        endRequestsWith(Ending::failed);
        // generate types, sends and returns the status the request ended in, here failed because
        // of endRequestsWith.
        QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::failed);
        AlertController *alert = screen.alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Failed to generate image"));
        // A rating prompt waits from an earlier success (the first request of an installation).
        Preferences::standard().setInteger(QStringLiteral("reviewPanelRequestedCount"), 0);
        ReviewManager::shared().requestReviewAfterGeneration();
        QVERIFY(ReviewManager::shared().hasScheduledReviewTask());
        if (escape) {
            // With a null widget, QTest delivers the key to the application's focus widget or
            // active window, as a real key press would be.
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
            // The alert goes away asynchronously, so the test polls until nothing is presented.
            QTRY_VERIFY_WITH_TIMEOUT(!screen.screen->presentedViewController(), kWaitMs);
        } else {
            QVERIFY(screen.answer(alert));
        }
        // Both ways of closing the failure alert drop the scheduled review.
        QVERIFY(!ReviewManager::shared().hasScheduledReviewTask());
        // The keys are back in the prompt, which kept its text.
        QTRY_VERIFY(screen.textView()->hasFocus());
        QCOMPARE(screen.inputBar()->text(), QStringLiteral("a lighthouse"));
    }

    // After Return made a picture the keys stay in the prompt: what is typed next lands there, and
    // Ctrl+S saves the result wherever the keys are, even nowhere.
    void typingGoesOnAfterTheResult()
    {
        // The environment variable points saving at a fresh temporary folder, so the file count
        // below sees only this test's picture.
        QTemporaryDir pictures;
        qputenv("PIXOVERA_PICTURES_DIR", pictures.path().toUtf8());
        Screen screen(services());
        QVERIFY(screen.exposed);
        // Collects log lines from here on. The test waits on "Finished saving" because saving is
        // asynchronous.
        LogCapture log;
        screen.type(QStringLiteral("a lighthouse"));
        // Return goes to the focused widget, which is the prompt after typing, and sends the
        // request.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
        QCOMPARE(screen.waitForOutcome(), GeneratorStatus::success);
        // The picture loads after the status turns to success, so the test polls until it does.
        QTRY_VERIFY_WITH_TIMEOUT(screen.resultView()->photoImageView->hasImage(), kWaitMs);
        QVERIFY(screen.resultView()->exportButtonView->isVisible());
        QVERIFY(screen.textView()->hasFocus());
        // Success cleared the prompt, so the new keys are its only text.
        QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("and a boat"));
        QCOMPARE(screen.inputBar()->text(), QStringLiteral("and a boat"));

        // With focus removed, Ctrl+S with a null widget falls through to the active window,
        // testing that the shortcut is not tied to the prompt.
        screen.textView()->clearFocus();
        QVERIFY(!QApplication::focusWidget());
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Finished saving")), kWaitMs);
        // Exactly one picture was written.
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files).size(), 1);
        qunsetenv("PIXOVERA_PICTURES_DIR");
    }

    void generatedResultIsTrackedCountedAndAsksForAReview()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        // Drains the events from setting up the screen, so the list below holds only this
        // generation's events.
        services().takeEvents();
        QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::success);

        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events),
                 (QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Successful Generation")}));
        // Index 1 is the Successful Generation event, by the order checked just above.
        const QJsonObject success = Services::properties(events.at(1));
        // The pattern is the name of the style selected at start. Compare "Watercolor" for style 2
        // in sendIsRefusedBeforeAnythingGoesOut.
        QCOMPARE(success.value(QStringLiteral("pattern")).toString(), QStringLiteral("Normal"));
        QCOMPARE(success.value(QStringLiteral("prompt")).toString(), QStringLiteral("a lighthouse"));
        QCOMPARE(success.value(QStringLiteral("model")).toString(), QStringLiteral("togetherai"));

        Preferences &preferences = Preferences::standard();
        QCOMPARE(preferences.integer(QStringLiteral("generatedTodayCount")), 1);
        QVERIFY(UsageTracker::isSameDay(preferences.date(QStringLiteral("lastGeneratedDate")), QDateTime::currentDateTime()));
        // The after-generation request went through the session guard.
        QCOMPARE(preferences.integer(QStringLiteral("reviewPanelRequestedCount")), 2);

        // A sample shown afterwards is no generation.
        QTest::mouseClick(screen.tags().at(2), Qt::LeftButton);
        Screen::settle();
        QCOMPARE(screen.generation()->generationType, GenerationType::local);
        QVERIFY(services().takeEvents().isEmpty());
        QCOMPARE(preferences.integer(QStringLiteral("generatedTodayCount")), 1);
        QCOMPARE(preferences.integer(QStringLiteral("reviewPanelRequestedCount")), 2);
    }

    void firstGenerationEverSchedulesTheRatingPrompt()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        // Resetting the count to 0 makes this generation count as the first request of an
        // installation. It moves the count to 1 and leaves a native review pending.
        Preferences::standard().setInteger(QStringLiteral("reviewPanelRequestedCount"), 0);
        QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::success);
        QCOMPARE(Preferences::standard().integer(QStringLiteral("reviewPanelRequestedCount")), 1);
        QCOMPARE(ReviewManager::shared().pendingReviewType(),
                 std::optional<ReviewManager::ReviewType>(ReviewManager::ReviewType::native));
    }

    // The daily cap is checked before the prompt's content, so both refusals come before any
    // request is made.
    void sendIsRefusedBeforeAnythingGoesOut_data()
    {
        QTest::addColumn<bool>("capped");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("alertTitle");
        QTest::addColumn<QStringList>("alertMessages");

        const QString highTraffic = QStringLiteral("Pixovera High Traffic Warning");
        const QStringList highTrafficMessage{
            QStringLiteral("Our service is currently experiencing unusually high generation volumes. Please try again later.")};
        QTest::newRow("daily cap reached") << true << QStringLiteral("a lighthouse")
                                           << QStringList{QStringLiteral("Generate Pressed"),
                                                          QStringLiteral("Max Daily Usage Warning")}
                                           << highTraffic << highTrafficMessage;
        // The cap is tested first: a reached cap and a flagged prompt never both show.
        QTest::newRow("cap reached and prompt flagged")
            << true << QStringLiteral("a bomb in the harbour")
            << QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Max Daily Usage Warning")} << highTraffic
            << highTrafficMessage;
        // A flagged prompt with no cap tracks a content warning instead of a usage warning.
        QTest::newRow("prompt flagged") << false << QStringLiteral("a bomb in the harbour")
                                        << QStringList{QStringLiteral("Generate Pressed"),
                                                       QStringLiteral("Showed content warning")}
                                        << QStringLiteral("Sensitive Content Detected") << kContentMessages;
    }

    void sendIsRefusedBeforeAnythingGoesOut()
    {
        QFETCH(bool, capped);
        QFETCH(QString, prompt);
        QFETCH(QStringList, events);
        QFETCH(QString, alertTitle);
        QFETCH(QStringList, alertMessages);

        // Launch count 3 comes back as appOpenCount in the usage warning's properties.
        Screen screen(services(), 3);
        QVERIFY(screen.exposed);
        if (capped) {
            // A cap of 2 with a count of 2 dated now puts today's count at the cap. The date makes
            // the count belong to today rather than to an earlier day.
            services().configure({{QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("2")}});
            Preferences::standard().setValues({{QStringLiteral("generatedTodayCount"), 2},
                                               {QStringLiteral("lastGeneratedDate"), QDateTime::currentDateTime()}});
        }
        // A style and tag picked before: the refusal puts the style's first sample back.
        screen.screen->paginatorDidSelectItem(screen.screen->hapticCarousel, 2);
        QTest::mouseClick(screen.tags().at(4), Qt::LeftButton);
        // Discards the events from the selections, so the comparison below starts at the send.
        services().takeEvents();
        screen.type(prompt);
        screen.pressSend();

        AlertController *alert = screen.alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), alertTitle);
        QVERIFY2(alertMessages.contains(alert->message()), qPrintable(alert->message()));
        QCOMPARE(Screen::buttonTitles(alert), QStringList{QStringLiteral("OK")});

        const QList<QJsonObject> tracked = services().takeEvents();
        QCOMPARE(Services::names(tracked), events);
        // The first event, Generate Pressed, carries the selected style's pattern name and the
        // prompt as typed.
        const QJsonObject pressed = Services::properties(tracked.first());
        QCOMPARE(pressed.value(QStringLiteral("pattern")).toString(), QStringLiteral("Watercolor"));
        QCOMPARE(pressed.value(QStringLiteral("prompt")).toString(), prompt);
        if (capped) {
            const QJsonObject warning = Services::properties(tracked.at(1));
            // The warning reports the launch count, 3, and the configured cap, 2.
            QCOMPARE(warning.value(QStringLiteral("appOpenCount")).toInteger(), 3);
            QCOMPARE(warning.value(QStringLiteral("maxTrafficAmount")).toInteger(), 2);
        } else {
            // The content warning event carries no prompt property.
            QVERIFY(Services::properties(tracked.at(1)).value(QStringLiteral("prompt")).isUndefined());
            // After the refusal, the shown sample returns to style 2's first picture,
            // samplePicture(0, 2), which is "oilpainting_watercolor.png", replacing the tag 4
            // sample.
            QTRY_COMPARE_WITH_TIMEOUT(screen.generation()->imageName,
                                      std::optional<QString>(QStringLiteral("oilpainting_watercolor.png")), kWaitMs);
            QCOMPARE(screen.generation()->prompt, kSamplePrompts.first());
        }

        // Nothing went out, and the prompt is still there to be changed.
        QVERIFY(services().together.generations().isEmpty());
        QCOMPARE(screen.status(), GeneratorStatus::canceled);
        QCOMPARE(screen.inputBar()->text(), prompt);
        QVERIFY(!screen.inputBar()->isSpinning());
        // "OK" only closes it, and being of the cancel kind it answers Escape.
        QPointer<AlertController> watched(alert);
        QTest::keyClick(alert, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!watched && !screen.screen->presentedViewController(), kWaitMs);
        QCOMPARE(screen.inputBar()->text(), prompt);
    }

    void sendStartsTheRequest()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        // A loading answer keeps the request open, so the spinner and the scroll position can be
        // checked while it runs.
        endRequestsWith(Ending::loading);
        // Tag 3 becomes highlighted. The send clears every highlight, as checked below.
        QTest::mouseClick(screen.tags().at(3), Qt::LeftButton);
        QScrollBar *scroll = screen.screen->layoutScrollView->verticalScrollBar();
        // The scroll check below needs a page taller than the view.
        QVERIFY2(scroll->maximum() > 0, "the page does not scroll on a phone");
        services().takeEvents();
        screen.type(QStringLiteral("a lighthouse"));
        // Scrolling to the bottom takes focus from the prompt, so it has to be focused again
        // before the send.
        scroll->setValue(scroll->maximum());
        QVERIFY(!screen.textView()->hasFocus()); // scrolling the page closes the keyboard
        screen.textView()->setFocus();
        screen.pressSend();

        QCOMPARE(Services::names(services().takeEvents()), QStringList{QStringLiteral("Generate Pressed")});
        QCOMPARE(screen.highlightedTags(), QList<int>());
        // The desktop's keyboard does not close: the prompt keeps the keys for what comes next.
        QVERIFY(screen.textView()->hasFocus());
        QVERIFY(screen.inputBar()->isSpinning());
        // The send brings the page back to the top. The move is polled because it does not finish
        // at once.
        QTRY_COMPARE_WITH_TIMEOUT(scroll->value(), 0, kWaitMs);
        // The request reaches the fake asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(services().together.generations().size(), 1, kWaitMs);
        QCOMPARE(services().together.generations().first().json().value(QStringLiteral("prompt")).toString(),
                 QStringLiteral("a lighthouse"));
    }

    void emptyTextAfterASuccessUsesTheDefaultPrompt()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        // Success clears the text, yet send stays enabled with an empty prompt.
        QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::success);
        QVERIFY(screen.inputBar()->text().isEmpty());
        QVERIFY(screen.inputBar()->isSendEnabled());
        // Clearing the recorded requests makes the count of 1 below refer only to the second send.
        services().together.clearRequests();
        services().takeEvents();

        screen.pressSend();
        QCOMPARE(screen.waitForOutcome(), GeneratorStatus::success);
        // An empty prompt after a success sends this default prompt instead.
        const QString defaultPrompt = QStringLiteral("An oil painting of cliffs in Positano overlooking the ocean");
        QCOMPARE(services().together.generations().size(), 1);
        QCOMPARE(services().together.generations().first().json().value(QStringLiteral("prompt")).toString(), defaultPrompt);
        QCOMPARE(screen.generation()->prompt, defaultPrompt);
        const QList<QJsonObject> events = services().takeEvents();
        // Generate Pressed records the text as typed, which is empty. Successful Generation
        // records the prompt that was actually sent.
        QCOMPARE(Services::propertiesOf(events, QStringLiteral("Generate Pressed")).value(QStringLiteral("prompt")).toString(),
                 QString());
        QCOMPARE(
            Services::propertiesOf(events, QStringLiteral("Successful Generation")).value(QStringLiteral("prompt")).toString(),
            defaultPrompt);
    }

    // Steps: "style N" (the paginator reports position N), "tag N" (a tap on tag N), "generate".
    void stylesAndTags_data()
    {
        // samplePrompt is the index of the expected sample's prompt, or -1 where a generated
        // result is expected.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("selectedIndex");
        QTest::addColumn<bool>("result"); // a generated result is still shown
        QTest::addColumn<int>("samplePrompt");
        QTest::addColumn<QList<int>>("highlighted");

        // Initially style 0 shows sample 0, with tag 0 highlighted.
        QTest::newRow("first launch") << QStringList() << 0 << false << 0 << QList<int>{0};
        QTest::newRow("tag in the first style") << QStringList{QStringLiteral("tag 2")} << 0 << false << 2 << QList<int>{2};
        QTest::newRow("first style again keeps the picked sample")
            << QStringList{QStringLiteral("tag 2"), QStringLiteral("style 0")} << 0 << false << 2 << QList<int>{2};
        QTest::newRow("another style shows its first sample")
            << QStringList{QStringLiteral("tag 2"), QStringLiteral("style 2")} << 2 << false << 0 << QList<int>{0};
        QTest::newRow("back to the first style: the first sample")
            << QStringList{QStringLiteral("tag 5"), QStringLiteral("style 3"), QStringLiteral("style 0")} << 0 << false << 0
            << QList<int>{0};
        // Tag 3 is highlighted, but style 4 shows its first prompt. The picture is
        // samplePicture(0, 4), which is "oilpainting_cinema.png".
        QTest::newRow("fourth tag in another style shows the first prompt")
            << QStringList{QStringLiteral("style 4"), QStringLiteral("tag 3")} << 4 << false << 0 << QList<int>{3};
        // A style change leaves a generated result in place, and no tag is highlighted.
        QTest::newRow("a result stays when the style changes")
            << QStringList{QStringLiteral("generate"), QStringLiteral("style 1")} << 1 << true << -1 << QList<int>();
        QTest::newRow("a tag replaces a result")
            << QStringList{QStringLiteral("generate"), QStringLiteral("tag 1")} << 0 << false << 1 << QList<int>{1};
        // After a result, a tag in style 2 shows that style's first sample, while the tapped tag 1
        // is highlighted.
        QTest::newRow("a tag replaces a result in another style")
            << QStringList{QStringLiteral("style 2"), QStringLiteral("generate"), QStringLiteral("tag 1")} << 2 << false << 0
            << QList<int>{1};
    }

    void stylesAndTags()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, selectedIndex);
        QFETCH(bool, result);
        QFETCH(int, samplePrompt);
        QFETCH(QList<int>, highlighted);

        Screen screen(services());
        QVERIFY(screen.exposed);
        // Counts only paginator reports, since each should produce exactly one haptic event.
        int styleReports = 0;
        for (const QString &step : std::as_const(steps)) {
            // Takes the text after the first space as the index. For "generate" it is empty and
            // gives 0, which is not used.
            const int argument = step.section(QLatin1Char(' '), 1).toInt();
            if (step.startsWith(QStringLiteral("style"))) {
                screen.screen->paginatorDidSelectItem(screen.screen->hapticCarousel, argument);
                ++styleReports;
            } else if (step.startsWith(QStringLiteral("tag"))) {
                QTest::mouseClick(screen.tags().at(argument), Qt::LeftButton);
            } else {
                QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::success);
            }
            // Lets queued work finish after each step, so the next step sees the state left by the
            // one before.
            Screen::settle();
        }

        QCOMPARE(screen.screen->selectedIndex, selectedIndex);
        QCOMPARE(screen.highlightedTags(), highlighted);
        const std::optional<Generation> shown = screen.generation();
        QVERIFY(shown);
        if (result) {
            QCOMPARE(shown->generationType, GenerationType::generated);
            QCOMPARE(shown->prompt, QStringLiteral("a lighthouse"));
        } else {
            QCOMPARE(shown->generationType, GenerationType::local);
            QCOMPARE(shown->prompt, kSamplePrompts.at(samplePrompt));
            // Worked example for the "tag in the first style" row: samplePicture(2, 0) gives
            // "ancientrome_chatgpt.png".
            QCOMPARE(shown->imageName, std::optional<QString>(samplePicture(samplePrompt, selectedIndex)));
            QCOMPARE(shown->pattern.name, StyleCatalogue::patternAt(selectedIndex).name);
        }
        // One light tick for every selection.
        QCOMPARE(services().haptics.size(), styleReports);
        for (const Haptics::Event &event : std::as_const(services().haptics)) {
            QCOMPARE(event.kind, Haptics::Event::Kind::impact);
            QCOMPARE(event.style, Haptics::Impact::light);
        }
    }

    void carouselKeysSelectAStyle()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        HapticCarousel *carousel = screen.screen->hapticCarousel;
        carousel->setFocus(Qt::TabFocusReason);
        // Right arrow moves the carousel one position. The selection reaches the controller and
        // the paginator after the move, hence the polling.
        QTest::keyClick(carousel, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(screen.screen->selectedIndex, 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen.screen->paginator->selectedIndex(), 1, kWaitMs);
        // Style 1 with sample prompt 0 shows "oilpainting_logo.png".
        QCOMPARE(screen.generation()->imageName, std::optional<QString>(samplePicture(0, 1)));
        QVERIFY(!services().haptics.isEmpty());
    }

    void sendButtonFollowsTheTyping()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(screen.inputBar()->text().isEmpty());
        // The initial canceled status enables send with an empty prompt. Once the user has typed,
        // an empty or whitespace-only prompt disables it.
        QVERIFY(screen.inputBar()->isSendEnabled());
        screen.type(QStringLiteral("a"));
        QVERIFY(screen.inputBar()->isSendEnabled());
        QTest::keyClick(screen.textView(), Qt::Key_Backspace);
        QVERIFY(screen.inputBar()->text().isEmpty());
        QVERIFY(!screen.inputBar()->isSendEnabled());
        QTest::keyClicks(screen.textView(), QStringLiteral(" \t "));
        QVERIFY(!screen.inputBar()->isSendEnabled());
    }

    // Alt with Left or Right stands in for a swipe in either direction.
    void swipeClearsAndEndsEditing_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("left") << int(Qt::Key_Left);
        QTest::newRow("right") << int(Qt::Key_Right);
    }

    void swipeClearsAndEndsEditing()
    {
        QFETCH(int, key);
        // At launch 1 the placeholder would otherwise stay the first one. The swipe resets it
        // anyway.
        Screen screen(services(), 1);
        QVERIFY(screen.exposed);
        screen.type(QStringLiteral("half a thought"));
        QVERIFY(screen.textView()->hasFocus());
        QTest::keyClick(screen.textView(), Qt::Key(key), Qt::AltModifier);
        QVERIFY(screen.inputBar()->text().isEmpty());
        QVERIFY(!screen.textView()->hasFocus());
        QVERIFY2(kResetPlaceholders.contains(screen.inputBar()->placeholder()), qPrintable(screen.inputBar()->placeholder()));
    }

    void anyPromptIsTakenAsTyped_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("sendable");
        QString longPrompt;
        // The phrase is 44 characters long, so 91 repeats give 4,004 characters, and truncating
        // leaves exactly 4,000.
        while (longPrompt.size() < 4000)
            longPrompt += QStringLiteral("a lighthouse on a cliff above a stormy sea, ");
        longPrompt.truncate(4000);
        QTest::newRow("4,000 characters, the most the field takes") << longPrompt << true;
        QTest::newRow("emoji") << QStringLiteral("🦊🌕 a fox 👩‍🚀 in space 🇮🇹") << true;
        QTest::newRow("right to left") << QStringLiteral("منارة على جرف فوق بحر عاصف") << true;
        QTest::newRow("mixed directions") << QStringLiteral("a lighthouse מגדלור at dusk") << true;
        // Only whitespace leaves send disabled, so that row stops after the check.
        QTest::newRow("only spaces") << QStringLiteral("      ") << false;
    }

    void anyPromptIsTakenAsTyped()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, sendable);
        Screen screen(services());
        QVERIFY(screen.exposed);
        services().takeEvents();
        // Pasted, as a long text arrives.
        QApplication::clipboard()->setText(prompt);
        // Types an empty string before pasting, so the pasted text is the prompt's only content.
        screen.type(QString());
        QTest::keyClick(screen.textView(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(screen.inputBar()->text(), prompt);
        QCOMPARE(screen.inputBar()->isSendEnabled(), sendable);
        if (!sendable)
            return;

        // Return sends the prompt exactly as pasted. It is tracked, stored and captioned without
        // change.
        QTest::keyClick(screen.textView(), Qt::Key_Return);
        QCOMPARE(screen.waitForOutcome(), GeneratorStatus::success);
        QCOMPARE(Services::propertiesOf(services().takeEvents(), QStringLiteral("Generate Pressed"))
                     .value(QStringLiteral("prompt"))
                     .toString(),
                 prompt);
        QCOMPARE(screen.generation()->prompt, prompt);
        // The caption shows the prompt in double quotes, and it is filled after the result
        // arrives.
        QTRY_COMPARE_WITH_TIMEOUT(screen.resultView()->captionTextView->text(), QLatin1Char('"') + prompt + QLatin1Char('"'),
                                  kWaitMs);
    }

    void saveShortcutWorksWhenTheButtonsShow()
    {
        QTemporaryDir pictures;
        qputenv("PIXOVERA_PICTURES_DIR", pictures.path().toUtf8());
        Screen screen(services());
        QVERIFY(screen.exposed);
        LogCapture log;
        services().takeEvents();
        // Ctrl+S before any result is shown saves nothing and tracks no event.
        screen.type(QString());
        QTest::keyClick(screen.textView(), Qt::Key_S, Qt::ControlModifier);
        Screen::settle();
        QVERIFY(services().takeEvents().isEmpty());

        QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::success);
        QTRY_VERIFY_WITH_TIMEOUT(screen.resultView()->photoImageView->hasImage(), kWaitMs);
        QVERIFY(screen.resultView()->exportButtonView->isVisible());
        // Once the export buttons show, Ctrl+S sent to the window saves one file and presents a
        // "Saved!" alert.
        QTest::keyClick(screen.window.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Finished saving")), kWaitMs);
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files).size(), 1);
        AlertController *alert = screen.alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Saved!"));
        qunsetenv("PIXOVERA_PICTURES_DIR");
    }

    void closingMidRequestIsSafe_data()
    {
        QTest::addColumn<bool>("storing");
        QTest::newRow("while the request runs") << false;
        QTest::newRow("while the result is stored") << true;
    }

    // The log capture lives outside the block, so it still collects lines after the screen is
    // gone.
    void closingMidRequestIsSafe()
    {
        QFETCH(bool, storing);
        LogCapture log;
        {
            Screen screen(services());
            QVERIFY(screen.exposed);
            if (storing) {
                // The picture comes late, so the storing step is still downloading it.
                services().serveSolidPicture(QSize(64, 64), Qt::darkCyan, 2s);
            } else {
                // Routing to the fal fake with three queued polls and three progress polls keeps
                // the request mid-flight when the screen is deleted.
                services().configure({{QStringLiteral("shouldUseFalAI"), QStringLiteral("true")}});
                services().fal.setQueuedPolls(3);
                services().fal.setProgressPolls(3);
            }
            screen.type(QStringLiteral("a lighthouse"));
            screen.pressSend();
            if (storing) {
                // The status reaches success before the download is logged, which confirms that
                // storing is still under way.
                QTRY_COMPARE_WITH_TIMEOUT(screen.status(), GeneratorStatus::success, kWaitMs);
                QVERIFY(!log.contains(QStringLiteral("downloaded image")));
            } else
                QTRY_COMPARE_WITH_TIMEOUT(services().fal.submissions().size(), 1, kWaitMs);
            // Deletes the controller while its work is still pending.
            delete screen.screen;
        }
        // The work runs on to its end with nobody to tell.
        if (storing) {
            QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("uploaded image to firebase")), kWaitMs);
        } else {
            // The abandoned request still fetches its result once.
            QTRY_COMPARE_WITH_TIMEOUT(services().fal.resultFetches().size(), 1, kWaitMs);
            // Zero polls let the next screen's request finish without waiting.
            services().fal.setQueuedPolls(0);
            services().fal.setProgressPolls(0);
        }

        Screen next(services());
        QVERIFY(next.exposed);
        QCOMPARE(next.generate(QStringLiteral("a second lighthouse")), GeneratorStatus::success);
        // When closed mid-storing, the abandoned generation also logs its upload, which makes two.
        // When closed mid-request, only the second generation's upload is logged.
        QCOMPARE(log.lines().count(QStringLiteral("uploading generation")), storing ? 2 : 1);
        QVERIFY(!log.lines().contains(QStringLiteral("failed to generate image")));
    }

    // While the picture is made the prompt stays editable; Escape, or the Cancel button under the
    // spinner (clicked or pressed from the keyboard), calls the request off: the screen is as before
    // the send, with the prompt's text kept and no alert.
    void cancelWhileGenerating_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape in the prompt") << "escape";
        QTest::newRow("Cancel clicked") << "click";
        QTest::newRow("Cancel from the keyboard") << "keyboard";
    }

    void cancelWhileGenerating()
    {
        QFETCH(QString, how);
        Screen screen(services());
        QVERIFY(screen.exposed);
        // A hanging answer keeps the request open until it is canceled.
        services().together.answerWith(FakeResponse::hang());
        services().takeEvents();
        // The generation shown before the send, which canceling must restore.
        const std::optional<Generation> before = screen.generation();
        screen.type(QStringLiteral("a lighthouse"));
        screen.pressSend();
        // Waits until the request has reached the fake, so the cancel interrupts a request that is
        // really running.
        QTRY_COMPARE_WITH_TIMEOUT(services().together.generations().size(), 1, kWaitMs);
        Screen::settle();
        QCOMPARE(screen.status(), GeneratorStatus::loading);
        QVERIFY(screen.resultView()->isLoadingShown());

        // The prompt stays editable during loading, and edits made then survive the cancel.
        QVERIFY(screen.textView()->isEnabled() && !screen.textView()->isReadOnly());
        QTest::keyClicks(screen.textView(), QStringLiteral(" at dusk"));
        QCOMPARE(screen.inputBar()->text(), QStringLiteral("a lighthouse at dusk"));

        QAbstractButton *cancel = screen.resultView()->cancelButton;
        QVERIFY(cancel->isVisible());
        // The cancel button must be reachable through accessibility: it has the button role, a
        // name, focus and a press action.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(cancel);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Cancel generation"));
        QVERIFY(accessible->state().focusable);
        QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

        if (how == QStringLiteral("escape")) {
            QTest::keyClick(screen.textView(), Qt::Key_Escape);
        } else if (how == QStringLiteral("click")) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            cancel->setFocus(Qt::TabFocusReason);
            QVERIFY(cancel->hasFocus());
            // Space activates the focused button.
            QTest::keyClick(cancel, Qt::Key_Space);
        }
        Screen::settle();

        QCOMPARE(screen.status(), GeneratorStatus::canceled);
        // The shown generation, caption and focus return to what they were before the send.
        QCOMPARE(screen.generation(), before);
        QCOMPARE(screen.inputBar()->text(), QStringLiteral("a lighthouse at dusk"));
        QVERIFY(!screen.resultView()->isLoadingShown());
        QVERIFY(!cancel->isVisible());
        QVERIFY(!screen.inputBar()->isSpinning());
        QVERIFY(screen.inputBar()->isSendEnabled());
        QVERIFY(screen.textView()->hasFocus());
        QCOMPARE(screen.resultView()->captionTextView->text(), QLatin1Char('"') + before->prompt + QLatin1Char('"'));
        // No alert is on top after canceling.
        QVERIFY(!qobject_cast<AlertController *>(screen.screen->topMostViewController()));
        QCOMPARE(Services::names(services().takeEvents()),
                 (QStringList{QStringLiteral("Generate Pressed"), QStringLiteral("Generation Cancelled")}));
        // Escape with nothing running does nothing.
        QTest::keyClick(screen.textView(), Qt::Key_Escape);
        QVERIFY(services().takeEvents().isEmpty());
        // Restores the URL answer, so later tests on the shared Services get results again.
        services().together.answerWith(FakeTogether::Answer::Url);
    }
};

// The macro supplies the test's main. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
PIXOVERA_WIDGET_TEST_MAIN(TestGeneratorViewController)
#include "tst_generatorviewcontroller.moc"
