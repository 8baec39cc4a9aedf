/*
 * Drives GeneratorView, the result area of the generator screen, through the Screen fixture, with
 * one Services instance shared by every test. Services holds the fake Together backend, whose
 * answers and delays each test sets, and the analytics event queue, which tests drain with
 * takeEvents before the action they inspect. Each test builds its own Screen, waits for it to be
 * exposed, then generates, clicks or sets coordinator state directly. It then checks visibility,
 * geometry, texts, accessible names, sent requests and recorded events. Together these cover
 * samples, results, loading, failure, a picture that fails to download, the run again and improve
 * buttons, translated style names and long captions.
 */
#include "GeneratorFixture.h"

#include "platform/widgets/ActivityIndicatorView.h"
#include "ui/common/ImageAssets.h"
#include "ui/common/RoundedButton.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTranslator>

using namespace GeneratorTest;

namespace {

// The six texts the loading label may show. Tests accept any of them because the view picks one at
// random each time loading starts.
const QStringList kLoadingMessages{QStringLiteral("Generating your art now..."), QStringLiteral("Generating..."),
                                   QStringLiteral("Working our magic..."),       QStringLiteral("Crafting your masterpiece..."),
                                   QStringLiteral("Firing up our generator..."), QStringLiteral("Making your creation...")};

// Captions show the prompt wrapped in double quotes, so "a lighthouse" is expected as the caption
// text including both quote marks.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

class TestGeneratorView : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> m_services;

    Services &services() { return *m_services; }

    // A result on screen, its picture loaded.
    static bool showResult(Screen &screen, const QString &prompt)
    {
        // Fails fast without waiting when generate does not report success. Otherwise it polls for
        // up to 10000 ms until the picture view holds an image, because the download finishes
        // after the status changes.
        return screen.generate(prompt) == GeneratorStatus::success
               && QTest::qWaitFor([&] { return screen.resultView()->photoImageView->hasImage(); }, 10000);
    }

private slots:
    // Created once for the whole case so every test shares the same fake backend and event queue,
    // which is why tests reset answers and drain events themselves.
    void initTestCase() { m_services = std::make_unique<Services>(); }
    void cleanupTestCase() { m_services.reset(); }

    void buttonsShowForResultsOnly_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<QString>("caption");
        // The step string is matched with contains, so "generate, tag" runs both steps in that
        // order. Tag 2 is expected to bring up sample prompt 2.
        QTest::newRow("the first sample") << QString() << false << quoted(kSamplePrompts.first());
        QTest::newRow("a tag's sample") << QStringLiteral("tag") << false << quoted(kSamplePrompts.at(2));
        QTest::newRow("a result") << QStringLiteral("generate") << true << quoted(QStringLiteral("a lighthouse"));
        QTest::newRow("a sample after a result") << QStringLiteral("generate, tag") << false << quoted(kSamplePrompts.at(2));
    }

    void buttonsShowForResultsOnly()
    {
        QFETCH(QString, step);
        QFETCH(bool, buttons);
        QFETCH(QString, caption);
        Screen screen(services());
        QVERIFY(screen.exposed);
        if (step.contains(QStringLiteral("generate")))
            QVERIFY(showResult(screen, QStringLiteral("a lighthouse")));
        if (step.contains(QStringLiteral("tag")))
            QTest::mouseClick(screen.tags().at(2), Qt::LeftButton);
        Screen::settle();

        GeneratorView *view = screen.resultView();
        QCOMPARE(view->exportButtonView->isVisible(), buttons);
        QTRY_COMPARE_WITH_TIMEOUT(view->captionTextView->text(), caption, kWaitMs);
        QVERIFY(view->photoImageView->hasImage());
        if (!buttons) {
            // A sample's generation carries the name of a bundled image, which is decoded at the
            // shown size for a pixel-exact comparison.
            const QString picture = *screen.generation()->imageName;
            // The sample's own picture, decoded at the size it shows.
            const QImage shown = view->photoImageView->image();
            QCOMPARE(shown, ImageAssets::image(picture, shown.size()));
            return;
        }
        // A square picture, the caption 10 points below it, the buttons 12 below the caption.
        const int width = view->width();
        // For a width of 300, the picture is 0,0,300,300, the caption is at y 310 with height 45,
        // and the button row is at y 310 + 45 + 12 = 367 with height 38.
        QCOMPARE(view->photoImageView->geometry(), QRect(0, 0, width, width));
        QCOMPARE(view->captionTextView->geometry(), QRect(0, width + 10, width, 45));
        QCOMPARE(view->exportButtonView->geometry(), QRect(0, width + 10 + 45 + 12, width, 38));
        const QList<RoundedButton *> actions{view->regeneratorButton, view->improveButton, view->saveButton, view->shareButton};
        const QStringList titles{QStringLiteral("Run again"), QStringLiteral("Improve"), QStringLiteral("Save ↓"),
                                 QStringLiteral("Share ⌘")};
        // What a screen reader says: the words without the symbols.
        const QStringList names{QStringLiteral("Run again"), QStringLiteral("Improve"), QStringLiteral("Save"),
                                QStringLiteral("Share")};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions.at(i)->text(), titles.at(i));
            QCOMPARE(QAccessible::queryAccessibleInterface(actions.at(i))->text(QAccessible::Name), names.at(i));
            QVERIFY(actions.at(i)->isVisible());
            // Left to right in this order, equally wide.
            if (i > 0) {
                QVERIFY(actions.at(i)->x() > actions.at(i - 1)->x());
                // A one-pixel tolerance allows for the rounding when the row width is split four
                // ways.
                QVERIFY2(qAbs(actions.at(i)->width() - actions.at(0)->width()) <= 1,
                         qPrintable(QStringLiteral("%1 is %2 wide, %3 %4")
                                        .arg(titles.at(i))
                                        .arg(actions.at(i)->width())
                                        .arg(titles.at(0))
                                        .arg(actions.at(0)->width())));
            }
        }
        QCOMPARE(view->improveButton->backgroundColor(), QColor(0x5D, 0x5F, 0xEF));
        QCOMPARE(view->shareButton->backgroundColor(), kAccent);
    }

    void loadingState()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showResult(screen, QStringLiteral("a lighthouse")));
        // A 30 second delay keeps the second request pending, so the status is still loading right
        // after send and the loading layout can be measured.
        services().together.setSlowDelay(30s);
        services().together.answerWith(FakeTogether::Answer::Slow);
        screen.type(QStringLiteral("a second lighthouse"));
        screen.pressSend();
        QCOMPARE(screen.status(), GeneratorStatus::loading);

        GeneratorView *view = screen.resultView();
        QVERIFY(view->isLoadingShown());
        QVERIFY(!view->photoImageView->hasImage());
        QVERIFY(view->captionTextView->text().isEmpty());
        QVERIFY(!view->exportButtonView->isVisible());

        ActivityIndicatorView *spinner = view->activityIndicator;
        QVERIFY(spinner);
        QCOMPARE(spinner->parentWidget(), view);
        QCOMPARE(spinner->size(), QSize(40, 40));
        QCOMPARE(spinner->color(), kAccent);
        QVERIFY(spinner->style() != ActivityIndicatorView::Style::blank);
        QCOMPARE(spinner->padding(), 0.0);
        QVERIFY(spinner->isAnimating());
        // Centred on the picture, the spinner 15 points above its centre and the message 45 below.
        const QPointF picture = QRectF(view->photoImageView->geometry()).center();
        const QPointF spinnerCentre = QRectF(spinner->geometry()).center();
        QVERIFY2(qAbs(spinnerCentre.x() - picture.x()) <= 1 && qAbs(spinnerCentre.y() - (picture.y() - 15)) <= 1,
                 qPrintable(QStringLiteral("spinner at %1,%2; picture centre %3,%4")
                                .arg(spinnerCentre.x())
                                .arg(spinnerCentre.y())
                                .arg(picture.x())
                                .arg(picture.y())));
        // With a picture 300 wide, its centre is 150,150, so the spinner must centre at 150,135
        // and the 200 by 50 label must sit at 50,170.
        QCOMPARE(view->loadingLabel->size(), QSize(200, 50));
        const QPointF labelCentre = QRectF(view->loadingLabel->geometry()).center();
        QVERIFY(qAbs(labelCentre.x() - picture.x()) <= 1 && qAbs(labelCentre.y() - (picture.y() + 45)) <= 1);
        QVERIFY(view->loadingLabel->isVisible());
        QVERIFY2(kLoadingMessages.contains(view->loadingLabel->text()), qPrintable(view->loadingLabel->text()));
        // The message fits its label.
        QVERIFY(QFontMetrics(view->loadingLabel->font()).horizontalAdvance(view->loadingLabel->text()) <= 200);
    }

    void everyLoadingStatePicksAnew()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        GeneratorView *view = screen.resultView();
        QSet<QString> messages;
        QSet<int> styles;
        QPointer<ActivityIndicatorView> previous;
        for (int i = 0; i < 40; ++i) {
            // Status is set straight on the coordinator, with no network involved, so forty
            // loading cycles run quickly. The QPointer becomes null if the old indicator is
            // deleted; either way a fresh indicator must differ from it.
            screen.coordinator().generatorStatus.set(GeneratorStatus::loading);
            QVERIFY(view->isLoadingShown());
            QVERIFY(view->activityIndicator != previous);
            QVERIFY(kLoadingMessages.contains(view->loadingLabel->text()));
            messages.insert(view->loadingLabel->text());
            styles.insert(int(view->activityIndicator->style()));
            previous = view->activityIndicator;
            // Cancelling must hide the loading state again, otherwise the next set to loading
            // would not count as a new start.
            screen.coordinator().generatorStatus.set(GeneratorStatus::canceled);
            QVERIFY(!view->isLoadingShown());
            QVERIFY(!view->loadingLabel->isVisible());
        }
        Screen::settle();
        // Forty draws from six messages and a dozen styles all alike would be a broken random pick.
        QVERIFY(messages.size() > 1);
        QVERIFY(styles.size() > 1);
        QVERIFY(!styles.contains(int(ActivityIndicatorView::Style::blank)));
    }

    void failureLeavesNothingToAct()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showResult(screen, QStringLiteral("a lighthouse")));
        // An error status from the backend must turn the second request into a failure that clears
        // the shown result.
        services().together.answerWith(FakeTogether::Answer::ErrorStatus);
        QCOMPARE(screen.generate(QStringLiteral("a second lighthouse")), GeneratorStatus::failed);
        GeneratorView *view = screen.resultView();
        QVERIFY(!view->isLoadingShown());
        QVERIFY(!view->photoImageView->hasImage());
        QVERIFY(view->captionTextView->text().isEmpty());
        QVERIFY(!view->exportButtonView->isVisible());
        // The request that gave no URL leaves the last result in the coordinator, not on screen.
        QCOMPARE(screen.generation()->prompt, QStringLiteral("a lighthouse"));
    }

    void pictureThatDoesNotLoadStaysEmpty()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        // The answer points at a path on the fake server that serves nothing, so generation
        // succeeds but the picture download fails.
        QUrl missing = services().together.baseUrl();
        missing.setPath(QStringLiteral("/pictures/none/missing.png"));
        services().together.answerWith(FakeResponse::json(
            QJsonObject{{QStringLiteral("data"),
                         QJsonArray{QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("url"), missing.toString()}}}}}));
        QCOMPARE(screen.generate(QStringLiteral("a lighthouse")), GeneratorStatus::success);
        GeneratorView *view = screen.resultView();
        QTRY_COMPARE_WITH_TIMEOUT(view->captionTextView->text(), quoted(QStringLiteral("a lighthouse")), kWaitMs);
        // Asked for by the storing step and for the screen, through the downloader they share (which
        // joins the two when they overlap).
        QTRY_VERIFY_WITH_TIMEOUT(!services().together.requestsTo(missing.path()).isEmpty(), kWaitMs);
        // Waits for the coordinator's storing step to finish, with an outer 15000 ms guard.
        // value_or(false) turns a timed-out wait into a failed check.
        QVERIFY(tryWaitForTask(screen.coordinator().storingSettled(10s), 15000).value_or(false));
        // Two requests at most: one from storing and one for the screen, or a single joined
        // request when they overlap.
        QVERIFY(services().together.requestsTo(missing.path()).size() <= 2);
        Screen::settle();
        QVERIFY(!view->photoImageView->hasImage());
        // The buttons still show for a result whose picture failed to load, so only the image
        // stays empty.
        QVERIFY(view->exportButtonView->isVisible());
    }

    void runAgainPutsThePromptBack()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showResult(screen, QStringLiteral("a lighthouse")));
        // Improve mode and carousel item 2 are set after the result is shown, so the click can be
        // seen resetting the mode but not the style.
        screen.coordinator().generatorMode = GeneratorMode::improve;
        screen.screen->paginatorDidSelectItem(screen.screen->hapticCarousel, 2);
        services().takeEvents();

        QTest::mouseClick(screen.resultView()->regeneratorButton, Qt::LeftButton);
        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events), QStringList{QStringLiteral("Run Again Generation Pressed")});
        const QJsonObject properties = Services::properties(events.first());
        // The reported pattern is "Normal", the style of the shown result, not the item selected
        // afterwards.
        QCOMPARE(properties.value(QStringLiteral("pattern")).toString(), QStringLiteral("Normal"));
        QCOMPARE(properties.value(QStringLiteral("prompt")).toString(), QStringLiteral("a lighthouse"));
        QCOMPARE(screen.coordinator().generatorMode, GeneratorMode::generation);
        QCOMPARE(screen.inputBar()->text(), QStringLiteral("a lighthouse"));
        QVERIFY(screen.textView()->hasFocus());
        // The style stays as the user left it; nothing is sent until the user presses send.
        QCOMPARE(screen.screen->selectedIndex, 2);
        // Still only the first generation request, so run again only refills the input.
        QCOMPARE(services().together.generations().size(), 1);
    }

    void improveAsksHowToImprove()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QVERIFY(showResult(screen, QStringLiteral("a lighthouse")));
        screen.type(QStringLiteral("brighter"));
        // Focus is moved off the text view first, so the check below proves that improve gives
        // focus back.
        screen.screen->setFocus();
        services().takeEvents();

        QTest::mouseClick(screen.resultView()->improveButton, Qt::LeftButton);
        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events), QStringList{QStringLiteral("Improve Generation Pressed")});
        QCOMPARE(Services::properties(events.first()).value(QStringLiteral("pattern")).toString(), QStringLiteral("Normal"));
        QCOMPARE(Services::properties(events.first()).value(QStringLiteral("prompt")).toString(), QStringLiteral("a lighthouse"));
        QCOMPARE(screen.coordinator().generatorMode, GeneratorMode::improve);
        QCOMPARE(screen.inputBar()->placeholder(), QStringLiteral("Improve your generation"));
        QCOMPARE(screen.inputBar()->text(), QStringLiteral("brighter"));
        QVERIFY(screen.textView()->hasFocus());

        // The improving request is an ordinary one with what the user typed; a success ends improve mode.
        services().together.clearRequests();
        screen.pressSend();
        QCOMPARE(screen.waitForOutcome(), GeneratorStatus::success);
        QCOMPARE(services().together.generations().first().json().value(QStringLiteral("prompt")).toString(),
                 QStringLiteral("brighter"));
        QCOMPARE(screen.coordinator().generatorMode, GeneratorMode::generation);
    }

    // Under a translation the buttons still tell analytics the style's own English name, not the one shown.
    void eventsNameTheStyleInEnglishUnderATranslation()
    {
        // The executable's German table, built beside it.
        QTranslator german;
        // PIXOVERA_BINARY gives the executable's path, and the German .qm file is loaded from its
        // directory.
        QVERIFY(german.load(QFileInfo(QStringLiteral(PIXOVERA_BINARY)).dir().filePath(QStringLiteral("pixovera_de.qm"))));
        QVERIFY(QCoreApplication::installTranslator(&german));
        // Removes the translator on every exit, including an early return from a failed check, so
        // later tests see English.
        const auto restore = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
        int watercolor = -1;
        // There is no break, so the last position with the watercolor pattern wins.
        for (int position = 0; position < StyleCatalogue::kCount; ++position) {
            if (StyleCatalogue::patternAt(position).patternType == PatternType::watercolor)
                watercolor = position;
        }
        QVERIFY(watercolor >= 0);
        // A translated name here proves the German table is active before the events are checked.
        QCOMPARE(StyleCatalogue::patternAt(watercolor).name, QStringLiteral("Aquarell"));

        Screen screen(services());
        QVERIFY(screen.exposed);
        screen.screen->paginatorDidSelectItem(screen.screen->hapticCarousel, watercolor);
        QVERIFY(showResult(screen, QStringLiteral("a lighthouse")));
        services().takeEvents();

        QTest::mouseClick(screen.resultView()->improveButton, Qt::LeftButton);
        QTest::mouseClick(screen.resultView()->regeneratorButton, Qt::LeftButton);
        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events),
                 (QStringList{QStringLiteral("Improve Generation Pressed"), QStringLiteral("Run Again Generation Pressed")}));
        for (const QJsonObject &event : events)
            QCOMPARE(Services::properties(event).value(QStringLiteral("pattern")).toString(), QStringLiteral("Watercolor"));
    }

    void improveDoesNothingOnASample()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        const QString placeholder = screen.inputBar()->placeholder();
        services().takeEvents();
        // A fresh screen shows a sample, where the improve button is hidden, so improveImage is
        // called directly. It must record no event, keep generation mode and leave the placeholder
        // unchanged.
        screen.resultView()->improveImage();
        Screen::settle();
        QVERIFY(services().takeEvents().isEmpty());
        QCOMPARE(screen.coordinator().generatorMode, GeneratorMode::generation);
        QCOMPARE(screen.inputBar()->placeholder(), placeholder);
    }

    void captionShowsTheStartOfALongPrompt()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        QString prompt;
        // Appends numbered clauses until the prompt reaches at least 10000 characters.
        for (int i = 0; prompt.size() < 10000; ++i)
            prompt += QStringLiteral("wave %1 breaks on the lighthouse rocks; ").arg(i);
        CaptionView *caption = screen.resultView()->captionTextView;
        caption->setText(quoted(prompt));
        const QImage whole = caption->grab().toImage();
        caption->setText(quoted(prompt.left(400)));
        const QImage start = caption->grab().toImage();
        // Only what fits shows, cut short the same way whatever follows.
        QCOMPARE(whole, start);
        caption->setText(quoted(prompt.left(30)));
        QVERIFY(caption->grab().toImage() != start);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestGeneratorView)
#include "tst_generatorview.moc"
