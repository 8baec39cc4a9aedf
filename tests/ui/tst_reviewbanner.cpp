/*
 * Drives the review panel through the ReviewManager singleton and checks what each variant shows,
 * which analytics events it sends, how it moves the stored preference counters, and what its
 * buttons and the user's own closing gestures lead to. Most tests build a Screen over the shared
 * Services and call presentPanel, which waits until the panel has appeared and the shown counter
 * has risen by one, then act on it with QTest clicks and keys. m_journal records, in order, the
 * addresses opened through the UrlOpener handler set once in initTestCase and each run of the
 * dismissal callback that watchDismissals registers. init clears the journal and the airtable
 * intercepts and requests before each test row, and Counters snapshots four preference integers so
 * a test can assert with one comparison that an action left them all unchanged.
 */
#include "GeneratorFixture.h"

#include "platform/RatingPromptLimit.h"
#include "platform/widgets/RatingDialog.h"
#include "ui/common/RoundedButton.h"
#include "ui/engagement/ReviewBannerViewController.h"

#include <QAccessible>
#include <QLineEdit>

using namespace GeneratorTest;

namespace {

// Snapshot of four integer preferences, taken together so a single QCOMPARE can prove none of them
// moved.
struct Counters
{
    qint64 appOpenCount;
    qint64 reviewShownCount;
    qint64 reviewPanelRequestedCount;
    qint64 reviewPanelShownCountKey;

    // Reads each key from the standard preferences at the moment of the call; the braced list is
    // aggregate initialisation, so its order must match the field order or keys land in the wrong
    // fields.
    static Counters now()
    {
        const Preferences &preferences = Preferences::standard();
        return {preferences.integer(QStringLiteral("appOpenCount")), preferences.integer(QStringLiteral("reviewShownCount")),
                preferences.integer(QStringLiteral("reviewPanelRequestedCount")),
                preferences.integer(QStringLiteral("reviewPanelShownCountKey"))};
    }
    // The defaulted C++20 equality compares all four fields member by member, and QCOMPARE relies
    // on it.
    bool operator==(const Counters &) const = default;
};

} // namespace

// m_services is created in initTestCase and destroyed in cleanupTestCase, so every test slot
// shares one Services, with its event queue and airtable records carried from test to test.
class TestReviewBanner : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> m_services;
    QStringList m_journal; // what happened after the panel's own actions, in order

    // Dereferences without a check, so it is valid only between initTestCase and cleanupTestCase.
    Services &services() { return *m_services; }

    // The panel of the variant over the screen, once its presentation has completed.
    ReviewBannerViewController *presentPanel(Screen &screen, bool firstTime)
    {
        // The count before presenting lets the wait below tell this presentation's increment apart
        // from earlier ones, since the counter persists across tests.
        const qint64 shown = Preferences::standard().integer(QStringLiteral("reviewPanelShownCountKey"));
        ReviewManager::shared().presentPanel(firstTime);
        // The cast is null when nothing, or something other than the panel, is presented over the
        // screen; the function then returns nullptr so the caller's QVERIFY fails instead of the
        // test crashing.
        auto *panel = qobject_cast<ReviewBannerViewController *>(screen.screen->presentedViewController());
        // Both conditions must hold within 10000 ms: the panel reports it has appeared and the
        // shown counter has gone up by exactly one; on timeout the result is nullptr.
        if (!panel
            || !QTest::qWaitFor(
                [&] {
                    return panel->hasAppeared()
                           && Preferences::standard().integer(QStringLiteral("reviewPanelShownCountKey")) == shown + 1;
                },
                10000))
            return nullptr;
        return panel;
    }

    // The suggestion form over the ordinary panel, once it is up.
    static AlertController *openForm(ReviewBannerViewController *panel)
    {
        // Clicks the feedback button and polls until the panel presents an AlertController that
        // has appeared; the pointer from the last poll is returned only when that wait succeeded.
        QTest::mouseClick(panel->feedbackButton, Qt::LeftButton);
        AlertController *form = nullptr;
        const bool up = QTest::qWaitFor(
            [&] {
                form = qobject_cast<AlertController *>(panel->presentedViewController());
                return form && form->hasAppeared();
            },
            10000);
        return up ? form : nullptr;
    }

    // Clicks every action button whose text equals title; a title that matches none clicks
    // nothing, so the caller sees a later timeout rather than a failure here.
    static void press(AlertController *form, const QString &title)
    {
        for (QAbstractButton *button : form->actionButtons()) {
            if (button->text() == title)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Runs after the screen has set up the manager.
    void watchDismissals()
    {
        // The callback looks at the key window's top-most view controller at the moment of
        // dismissal: a RatingDialog there means the rating prompt was already up, so the entry
        // reads "dismissed over the rating prompt"; with no key window the top is null and the
        // entry is plain "dismissed".
        ReviewManager::shared().setOnPanelDismiss([this] {
            Window *window = Window::keyWindow();
            ViewController *top = window ? window->rootViewController()->topMostViewController() : nullptr;
            m_journal.append(qobject_cast<RatingDialog *>(top) ? QStringLiteral("dismissed over the rating prompt")
                                                               : QStringLiteral("dismissed"));
        });
    }

private slots:
    void initTestCase()
    {
        // One Services serves the whole run, which is why tests drain its events with takeEvents
        // before the step they check.
        m_services = std::make_unique<Services>();
        // Each address the review opens and each run of the dismissal action, in order.
        UrlOpener::shared().setHandler([this](const QUrl &url) {
            // Each opened address goes both to services().opened and, prefixed with "opened ", to
            // the journal; returning true reports every open as successful.
            services().opened.append(url);
            m_journal.append(QStringLiteral("opened ") + url.toString());
            return true;
        });
    }
    void cleanupTestCase() { m_services.reset(); }

    // Runs before every test and every data row, so a failing POST interceptor set by
    // failedPostKeepsThePanel does not reach the next test.
    void init()
    {
        m_journal.clear();
        services().airtable.clearIntercepts();
        services().airtable.clearRequests();
    }

    // firstTime selects the variant's message and button texts; tablet only changes the device
    // idiom, so the two ordinary rows share texts and differ in the expected panel width.
    void variants_data()
    {
        QTest::addColumn<bool>("firstTime");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("review");
        QTest::addColumn<QString>("feedback");
        const QString firstMessage = QStringLiteral("Are you ready to create your first AI artwork?");
        const QString message = QStringLiteral("Are you enjoying your AI generations?");
        QTest::newRow("first time") << true << false << firstMessage << QStringLiteral("Yes, lets do it!")
                                    << QStringLiteral("Not sure yet");
        QTest::newRow("ordinary") << false << false << message << QStringLiteral("Yes, I love it!")
                                  << QStringLiteral("No, I have some issues");
        QTest::newRow("ordinary on a tablet")
            << false << true << message << QStringLiteral("Yes, I love it!") << QStringLiteral("No, I have some issues");
    }

    void variants()
    {
        QFETCH(bool, firstTime);
        QFETCH(bool, tablet);
        QFETCH(QString, message);
        QFETCH(QString, review);
        QFETCH(QString, feedback);
        Screen screen(services(), 2, tablet ? DeviceClass::Idiom::tablet : DeviceClass::Idiom::phone);
        QVERIFY(screen.exposed);
        // Drains whatever building the screen emitted, so the next takeEvents returns only the
        // panel's events.
        services().takeEvents();
        const Counters before = Counters::now();

        ReviewBannerViewController *panel = presentPanel(screen, firstTime);
        QVERIFY(panel);
        QCOMPARE(panel->firstTimeFlag, firstTime);
        QCOMPARE(panel->messageLabel->text(), message);
        QCOMPARE(panel->reviewButton->text(), review);
        QCOMPARE(panel->feedbackButton->text(), feedback);
        const QList<QJsonObject> events = services().takeEvents();
        // Exactly one event, and it carries the variant in its firstTimeFlag property.
        QCOMPARE(Services::names(events), QStringList{QStringLiteral("Review panel shown")});
        QCOMPARE(Services::properties(events.first()).value(QStringLiteral("firstTimeFlag")), QJsonValue(firstTime));
        // Only a first-time panel counts as requested when it is presented; every panel counts as shown.
        const Counters after = Counters::now();
        QCOMPARE(after.reviewPanelRequestedCount, before.reviewPanelRequestedCount + (firstTime ? 1 : 0));
        QCOMPARE(after.reviewPanelShownCountKey, before.reviewPanelShownCountKey + 1);
        // The panel rests 410 points above the window's bottom edge, as wide as a phone's window or half
        // a tablet's, centred.
        const QRect surface(panel->parentWidget()->mapTo(screen.window.get(), QPoint(0, 0)), panel->parentWidget()->size());
        QCOMPARE(surface.top(), screen.window->height() - 410);
        const int width = tablet ? screen.window->width() / 2 : screen.window->width();
        QCOMPARE(surface.width(), width);
        QCOMPARE(surface.left(), (screen.window->width() - width) / 2);
    }

    // reviewShownCount picks the path: 0 leads to the rating prompt, 3 to the write-review page
    // being opened; reviewPanelRequestedCount is seeded at 6 in every row.
    void reviewClosesThenAsksForTheRating_data()
    {
        QTest::addColumn<bool>("firstTime");
        QTest::addColumn<qint64>("reviewShownCount");
        QTest::newRow("ordinary, rating prompt") << false << qint64(0);
        QTest::newRow("first time, rating prompt") << true << qint64(0);
        QTest::newRow("ordinary, fourth request: the write-review page") << false << qint64(3);
    }

    void reviewClosesThenAsksForTheRating()
    {
        QFETCH(bool, firstTime);
        QFETCH(qint64, reviewShownCount);
        Screen screen(services(), 4);
        QVERIFY(screen.exposed);
        // Seeded before presenting, so the panel and the review action see these values.
        Preferences::standard().setValues(
            {{QStringLiteral("reviewShownCount"), reviewShownCount}, {QStringLiteral("reviewPanelRequestedCount"), 6}});
        watchDismissals();
        ReviewBannerViewController *panel = presentPanel(screen, firstTime);
        QVERIFY(panel);
        // The QPointer turns null when the panel object is deleted, which is how the wait below
        // detects that the panel closed.
        QPointer<ReviewBannerViewController> watched(panel);
        // Taken after presentation so its own counter increments are excluded and the event
        // properties can be compared with the values at click time.
        const Counters before = Counters::now();
        services().takeEvents();

        QTest::mouseClick(panel->reviewButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, kWaitMs);
        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events), QStringList{QStringLiteral("Review panel submit review selected")});
        const QJsonObject properties = Services::properties(events.first());
        // The event's property names differ from the preference keys: reviewShowCount carries
        // reviewShownCount and reviewRequestedCount carries reviewPanelRequestedCount.
        QCOMPARE(properties.value(QStringLiteral("appOpenCount")).toInteger(), before.appOpenCount);
        QCOMPARE(properties.value(QStringLiteral("reviewShowCount")).toInteger(), before.reviewShownCount);
        QCOMPARE(properties.value(QStringLiteral("reviewRequestedCount")).toInteger(), before.reviewPanelRequestedCount);
        QCOMPARE(properties.value(QStringLiteral("firstTimeFlag")), QJsonValue(firstTime));

        // With 3 the review opens kWriteReview and then dismisses, leaving every counter as it was
        // and nothing presented; with 0 the rating prompt is already on top when the dismissal
        // runs and reviewShownCount goes from 0 to 1.
        if (reviewShownCount >= 3) {
            QCOMPARE(m_journal, (QStringList{QStringLiteral("opened ") + kWriteReview, QStringLiteral("dismissed")}));
            QCOMPARE(Counters::now(), before);
            QVERIFY(!screen.screen->presentedViewController());
        } else {
            QCOMPARE(m_journal, QStringList{QStringLiteral("dismissed over the rating prompt")});
            QCOMPARE(Counters::now().reviewShownCount, reviewShownCount + 1);
            QVERIFY(qobject_cast<RatingDialog *>(screen.screen->presentedViewController()));
        }
    }

    // The rating prompt the review button brings up, answered as a user does: "Submit" only once a star
    // is picked, and it opens the store's write-review page.
    void ratingPromptSubmitOpensTheWriteReviewPage()
    {
        Screen screen(services(), 4);
        QVERIFY(screen.exposed);
        // The platform's own display limit starts afresh, whatever earlier tests showed.
        QFile::remove(RatingPromptLimit::defaultFilePath());
        ReviewBannerViewController *panel = presentPanel(screen, false);
        QVERIFY(panel);
        QTest::mouseClick(panel->reviewButton, Qt::LeftButton);
        RatingDialog *prompt = nullptr;
        // The rating dialog is presented over the screen itself, not over the panel, which has
        // closed by then.
        QVERIFY(QTest::qWaitFor(
            [&] {
                prompt = qobject_cast<RatingDialog *>(screen.screen->presentedViewController());
                return prompt && prompt->hasAppeared();
            },
            kWaitMs));
        QPointer<RatingDialog> watched(prompt);
        QAbstractButton *notNow = prompt->notNowButton();
        QAbstractButton *submit = prompt->submitButton();
        // Nothing opened yet: only Submit may open the write-review page.
        QVERIFY(services().opened.isEmpty());

        // Before a star is picked only "Not Now" shows, to the eye and to a screen reader; hovering over
        // the stars and Return change nothing.
        const auto shown = [](QAbstractButton *button) {
            // A button counts as shown only when the widget is visible and its accessibility
            // interface exists and does not flag it invisible, so a button hidden from a screen
            // reader alone still fails.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            return button->isVisible() && accessible && !accessible->state().invisible;
        };
        QWidget *stars = prompt->starsView();
        // x is half the width plus a fifth of it, 70 % across: for stars 200 wide that is 100 + 40
        // = 140, at half the height.
        const QPoint fourthStar(stars->width() / 2 + stars->width() / 5, stars->height() / 2);
        QTest::mouseMove(stars, fourthStar);
        QTest::keyClick(stars, Qt::Key_Return);
        // Lets queued events run, so the checks below see any effect the hover and Return might
        // have had.
        Screen::settle();
        QCOMPARE(screen.screen->presentedViewController(), prompt);
        QVERIFY(shown(notNow));
        QCOMPARE(notNow->text(), QStringLiteral("Not Now"));
        QVERIFY(!shown(submit));

        // A real click at the same point picks a star, and only then does Submit become visible.
        QTest::mouseClick(stars, Qt::LeftButton, {}, fourthStar);
        QVERIFY(shown(submit));
        QCOMPARE(submit->text(), QStringLiteral("Submit"));
        QCOMPARE(QAccessible::queryAccessibleInterface(submit)->text(QAccessible::Name), QStringLiteral("Submit"));
        QVERIFY(services().opened.isEmpty());

        QTest::mouseClick(submit, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, kWaitMs);
        // Submitting opens kWriteReview once and closes the prompt, leaving nothing presented.
        QCOMPARE(services().opened, QList<QUrl>{QUrl(kWriteReview)});
        QVERIFY(!screen.screen->presentedViewController());
    }

    // The first-time panel's second button closes it without a suggestion form or rating prompt.
    void firstTimeNotSureYetOnlyCloses()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        watchDismissals();
        ReviewBannerViewController *panel = presentPanel(screen, true);
        QVERIFY(panel);
        QPointer<ReviewBannerViewController> watched(panel);
        const Counters before = Counters::now();
        services().takeEvents();

        QTest::mouseClick(panel->feedbackButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, kWaitMs);
        // Exactly one dismissal entry and no opened address.
        QCOMPARE(m_journal, QStringList{QStringLiteral("dismissed")});
        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events), QStringList{QStringLiteral("Review panel submit feedback selected")});
        QCOMPARE(Services::properties(events.first()).value(QStringLiteral("firstTimeFlag")), QJsonValue(true));
        // No form, no rating.
        QVERIFY(!screen.screen->presentedViewController());
        QCOMPARE(Counters::now(), before);
    }

    void ordinaryFeedbackOpensTheSuggestionForm()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        watchDismissals();
        ReviewBannerViewController *panel = presentPanel(screen, false);
        QVERIFY(panel);
        // Drains the presentation's event so the list below holds only the button's event.
        services().takeEvents();

        AlertController *form = openForm(panel);
        QVERIFY(form);
        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events), QStringList{QStringLiteral("Review panel submit feedback selected")});
        QCOMPARE(Services::properties(events.first()).value(QStringLiteral("firstTimeFlag")), QJsonValue(false));
        QCOMPARE(form->title(), QStringLiteral("Send Suggestion"));
        QCOMPARE(form->message(), QStringLiteral("Send us feedback on what you'd like to see in the app"));
        QCOMPARE(form->textFields().size(), 1);
        QCOMPARE(form->textFields().first()->placeholderText(), QStringLiteral("Enter suggestion"));
        QVERIFY(form->textFields().first()->isClearButtonEnabled());
        // Cancel comes before Submit in the form's button order.
        QCOMPARE(Screen::buttonTitles(form), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Submit")}));

        // Cancel only closes the form.
        form->textFields().first()->setText(QStringLiteral("never sent"));
        QPointer<AlertController> watchedForm(form);
        press(form, QStringLiteral("Cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(!watchedForm, kWaitMs);
        // The panel stays presented, no dismissal callback ran and the airtable service received
        // no request.
        QCOMPARE(screen.screen->presentedViewController(), panel);
        QVERIFY(m_journal.isEmpty());
        QVERIFY(services().airtable.requests().isEmpty());
    }

    // Rows cover real quotes, backslashes, a newline and a tab next to a literal backslash-n,
    // leading and trailing spaces that must not be trimmed, and emoji with right-to-left text.
    void submitPostsTheSuggestionAsTyped_data()
    {
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("plain") << QStringLiteral("More styles, please");
        QTest::newRow("quotes, backslashes, line breaks") << QStringLiteral("He said \"wow\" \\ then\nleft\ttoo \\n");
        QTest::newRow("spaces around") << QStringLiteral("  spaced out  ");
        QTest::newRow("emoji and right to left") << QStringLiteral("🎨 أحب التطبيق");
    }

    void submitPostsTheSuggestionAsTyped()
    {
        QFETCH(QString, suggestion);
        Screen screen(services());
        QVERIFY(screen.exposed);
        watchDismissals();
        ReviewBannerViewController *panel = presentPanel(screen, false);
        QVERIFY(panel);
        QPointer<ReviewBannerViewController> watched(panel);
        const Counters before = Counters::now();
        // Records accepted in earlier rows stay in the shared service, so checks below look only
        // past this index.
        const qsizetype earlier = services().airtable.acceptedRecords(QStringLiteral("feedback")).size();
        LogCapture log;

        // An empty field sends nothing and leaves the panel up.
        AlertController *form = openForm(panel);
        QVERIFY(form);
        services().takeEvents();
        press(form, QStringLiteral("Submit"));
        // An empty Submit closes only the form; waiting for the panel to have nothing presented
        // confirms that before checking no row was sent.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->presentedViewController(), kWaitMs);
        QCOMPARE(screen.screen->presentedViewController(), panel);
        QCOMPARE(services().airtable.acceptedRecords(QStringLiteral("feedback")).size(), earlier);

        // A second form on the same panel, which the empty submission left up.
        form = openForm(panel);
        QVERIFY(form);
        QLineEdit *field = form->textFields().first();
        field->setText(suggestion);
        QCOMPARE(field->text(), suggestion);
        press(form, QStringLiteral("Submit"));
        QTRY_VERIFY_WITH_TIMEOUT(!watched, kWaitMs);

        // Exactly one row, the empty submission having sent none before it.
        const QList<QJsonObject> expected{QJsonObject{{QStringLiteral("suggestions"), suggestion}}};
        QCOMPARE(services().airtable.acceptedRecords(QStringLiteral("feedback")).mid(earlier), expected);
        // The log line is one line: its line breaks and tabs are written out.
        const QString logged = QString(suggestion).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        // Exactly one captured line contains the prefix, and it must match in full.
        QCOMPARE(log.lines().filter(QStringLiteral("Suggestion: ")), QStringList{QStringLiteral("Suggestion: ") + logged});
        const QList<QJsonObject> events = services().takeEvents();
        QCOMPARE(Services::names(events),
                 (QStringList{QStringLiteral("Review panel submit feedback selected"), QStringLiteral("Submitted suggestion")}));
        // The second event carries the suggestion exactly as typed.
        QCOMPARE(Services::properties(events.at(1)).value(QStringLiteral("suggestion")).toString(), suggestion);
        QCOMPARE(m_journal, QStringList{QStringLiteral("dismissed")});
        QCOMPARE(Counters::now(), before);
    }

    // Three failure kinds: the connection closed, a 422 JSON error body, and a 502 HTML body that
    // is not JSON.
    void failedPostKeepsThePanel_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("connection closed") << FakeResponse::close();
        QTest::newRow("row refused") << FakeResponse::json(
            QJsonObject{{QStringLiteral("error"),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("INVALID_VALUE_FOR_COLUMN")},
                                     {QStringLiteral("message"), QStringLiteral("Field cannot accept the value")}}}},
            422);
        QTest::newRow("not JSON") << FakeResponse::raw("<html>Bad gateway</html>", 502, "text/html");
    }

    void failedPostKeepsThePanel()
    {
        QFETCH(FakeResponse, answer);
        Screen screen(services());
        QVERIFY(screen.exposed);
        watchDismissals();
        // The pattern matches every POST path, so the suggestion request receives this row's
        // answer until the intercepts are cleared.
        services().airtable.intercept("POST", QStringLiteral(".*"), [answer](const RecordedRequest &) { return answer; });
        ReviewBannerViewController *panel = presentPanel(screen, false);
        QVERIFY(panel);
        const qsizetype earlier = services().airtable.acceptedRecords(QStringLiteral("feedback")).size();
        LogCapture log;

        AlertController *form = openForm(panel);
        QVERIFY(form);
        form->textFields().first()->setText(QStringLiteral("More styles, please"));
        press(form, QStringLiteral("Submit"));
        QTRY_VERIFY_WITH_TIMEOUT(!log.lines().filter(QStringLiteral("Error submitting suggestion ")).isEmpty(), kWaitMs);
        const QString failure = log.lines().filter(QStringLiteral("Error submitting suggestion ")).first();
        // 28 is the length of "Error submitting suggestion " with its trailing space, so the line
        // must carry some detail after the prefix.
        QVERIFY2(failure.startsWith(QStringLiteral("Error submitting suggestion ")) && failure.size() > 28, qPrintable(failure));
        // The logged failure must not include kAirtableToken.
        QVERIFY(!failure.contains(kAirtableToken));
        // Settles first so a late dismissal would show up in the checks below.
        Screen::settle();
        QCOMPARE(screen.screen->presentedViewController(), panel);
        QVERIFY(panel->hasAppeared());
        QVERIFY(m_journal.isEmpty());

        // The user may try again.
        services().airtable.clearIntercepts();
        QPointer<ReviewBannerViewController> watched(panel);
        form = openForm(panel);
        QVERIFY(form);
        form->textFields().first()->setText(QStringLiteral("More styles, please"));
        press(form, QStringLiteral("Submit"));
        QTRY_VERIFY_WITH_TIMEOUT(!watched, kWaitMs);
        QCOMPARE(services().airtable.acceptedRecords(QStringLiteral("feedback")).size(), earlier + 1);
    }

    // Three ways the user can close the panel without choosing either button.
    void closedByTheUserItChangesNothing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("swiped down") << QStringLiteral("swipe");
        QTest::newRow("backdrop tapped") << QStringLiteral("tap");
        QTest::newRow("Escape") << QStringLiteral("escape");
    }

    void closedByTheUserItChangesNothing()
    {
        QFETCH(QString, gesture);
        Screen screen(services());
        QVERIFY(screen.exposed);
        watchDismissals();
        ReviewBannerViewController *panel = presentPanel(screen, false);
        QVERIFY(panel);
        QPointer<ReviewBannerViewController> watched(panel);
        const Counters before = Counters::now();
        services().takeEvents();

        QWidget *surface = panel->parentWidget();
        if (gesture == QStringLiteral("swipe")) {
            // A long drag down on the panel's own surface.
            QPoint at = surface->mapToGlobal(QPoint(surface->width() / 2, 12));
            QTest::mousePress(surface, Qt::LeftButton, {}, surface->mapFromGlobal(at));
            for (int step = 0; step < 6; ++step) {
                at.ry() += 60;
                QTest::mouseMove(surface, surface->mapFromGlobal(at), 30);
            }
            QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->mapFromGlobal(at), 30);
        } else if (gesture == QStringLiteral("tap")) {
            // Whatever widget lies at window point (10, 10) must be outside the panel's surface,
            // or the tap would hit the panel instead of the backdrop.
            QWidget *backdrop = screen.window->childAt(10, 10);
            QVERIFY(backdrop && backdrop != surface && !surface->isAncestorOf(backdrop));
            QTest::mouseClick(backdrop, Qt::LeftButton, {}, backdrop->mapFrom(screen.window.get(), QPoint(10, 10)));
        } else {
            // Escape is sent to a widget inside the panel, the review button.
            QTest::keyClick(panel->reviewButton, Qt::Key_Escape);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!watched, kWaitMs);
        Screen::settle();

        QCOMPARE(Counters::now(), before);
        QVERIFY(m_journal.isEmpty());
        QVERIFY(services().takeEvents().isEmpty());
        QVERIFY(!screen.screen->presentedViewController());
        // A user close must also leave no review task scheduled on the manager.
        QVERIFY(!ReviewManager::shared().hasScheduledReviewTask());
    }

    // The header button presents the ordinary variant, which does not count as requested.
    void headerButtonPresentsTheOrdinaryPanelOnce()
    {
        Screen screen(services());
        QVERIFY(screen.exposed);
        const Counters before = Counters::now();
        QTest::mouseClick(screen.screen->headerButton, Qt::LeftButton);
        auto *panel = qobject_cast<ReviewBannerViewController *>(screen.screen->presentedViewController());
        QVERIFY(panel);
        QVERIFY(!panel->firstTimeFlag);
        // Polled because, as in presentPanel, the shown counter rises only once presentation
        // completes.
        QTRY_COMPARE_WITH_TIMEOUT(Counters::now().reviewPanelShownCountKey, before.reviewPanelShownCountKey + 1, kWaitMs);
        QCOMPARE(Counters::now().reviewPanelRequestedCount, before.reviewPanelRequestedCount);

        // No panel over a panel, of either variant, and nothing counted for the refused ones.
        const Counters up = Counters::now();
        // Both variants are refused while a panel is up: the same panel stays on top, nothing is
        // stacked over it, and no counter moves.
        ReviewManager::shared().presentPanel(false);
        ReviewManager::shared().presentPanel(true);
        Screen::settle();
        QCOMPARE(screen.screen->presentedViewController(), panel);
        QVERIFY(!panel->presentedViewController());
        QCOMPARE(Counters::now(), up);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestReviewBanner)
#include "tst_reviewbanner.moc"
