/*
 * Drives the generator tab through its states and writes one screenshot per state, in a fixed
 * order that later steps depend on. Each step sets the fake service's answer, sends a prompt
 * through Tour::send, waits with Tour::settle for the state to appear, and hands that outcome to
 * Tour::shoot. It then dismisses whatever was presented with Tour::closeTop. After the slow and
 * the error cases, the answer is set back to Url so the next sends produce a result. It ends by
 * serving a remote configuration with a daily cap of zero, so the last send meets the high-traffic
 * alert.
 */
#include "Tour.h"

#include "app/AnimatedTabBarController.h"
#include "engine/UsageTracker.h"
#include "platform/Localization.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/RatingDialog.h"
#include "platform/widgets/SharePanel.h"
#include "ui/common/RoundedButton.h"
#include "ui/engagement/ReviewBannerViewController.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"

void runGeneratorTour(Tour &tour)
{
    GeneratorViewController *generator = tour.generator();
    GeneratorView *result = generator->generatorView;

    // The sample picture must be on screen before any prompt is sent. The default 15-second wait
    // and 700 ms pause apply.
    tour.shoot(QStringLiteral("01-generator-sample"), tour.settle([&] { return result->photoImageView->hasImage(); }));

    // A slow service keeps the loading state up long enough to see it.
    tour.harness.emulator().together().answerWith(FakeTogether::Answer::Slow);
    tour.harness.emulator().together().setSlowDelay(std::chrono::milliseconds(4000));
    tour.send(QStringLiteral("A lighthouse on a cliff at dusk, waves crashing"));
    // The service is held for 4 seconds. Waiting up to 5 seconds for the loading state and then
    // pausing only 400 ms puts the shot well inside that delay, before the result replaces it.
    tour.shoot(QStringLiteral("02-generator-loading"), tour.settle([&] { return result->isLoadingShown(); }, 5000, 400));
    tour.shoot(QStringLiteral("03-generator-result"),
               tour.settle([&] { return result->exportButtonView->isVisible() && result->photoImageView->hasImage(); }));
    // Restores the normal answer. The rating dialog below needs no new send, only time after the
    // first result.
    tour.harness.emulator().together().answerWith(FakeTogether::Answer::Url);

    // The first result ever asks for a rating three seconds later.
    tour.shoot(QStringLiteral("04-rating-dialog"),
               tour.settle([&] { return qobject_cast<RatingDialog *>(tour.top()); }, 8000));
    tour.closeTop();

    result->shareButton->click();
    tour.shoot(QStringLiteral("05-share-panel"), tour.settle([&] { return qobject_cast<SharePanel *>(tour.top()); }));
    tour.closeTop();

    result->saveButton->click();
    tour.shoot(QStringLiteral("06-alert-saved"), tour.settle([&] { return tour.alertShown(Localization::text("Saved!")); }));
    tour.closeTop();

    // ErrorStatus makes this send fail and raise the failure alert. Url is restored as soon as
    // that alert is closed.
    tour.harness.emulator().together().answerWith(FakeTogether::Answer::ErrorStatus);
    tour.send(QStringLiteral("A castle in the clouds"));
    tour.shoot(QStringLiteral("07-alert-failure"),
               tour.settle([&] { return tour.alertShown(Localization::text("Failed to generate image")); }));
    tour.closeTop();
    tour.harness.emulator().together().answerWith(FakeTogether::Answer::Url);

    // The service answers normally here, yet the wait expects the sensitive-content alert for this
    // prompt.
    tour.send(QStringLiteral("A murder in the dark alley"));
    tour.shoot(QStringLiteral("08-alert-content"),
               tour.settle([&] { return tour.alertShown(Localization::text("Sensitive Content Detected")); }));
    tour.closeTop();

    generator->headerButton->click();
    tour.shoot(QStringLiteral("09-review-panel"),
               tour.settle([&] { return qobject_cast<ReviewBannerViewController *>(tour.top()); }, 5000, 900));
    // The suggestion shot is taken only if the review panel really is on top. Otherwise the step
    // is skipped and no extra failure is counted.
    if (auto *panel = qobject_cast<ReviewBannerViewController *>(tour.top())) {
        panel->feedbackButton->click();
        tour.shoot(QStringLiteral("10-suggestion-form"),
                   tour.settle([&] { return tour.alertShown(Localization::text("Send Suggestion")); }));
    }
    // Two closes: one for the suggestion alert and one for the review panel under it.
    tour.closeTop();
    tour.closeTop();

    // The day's cap reached: the next send meets the high-traffic warning.
    tour.harness.emulator().remoteConfig().serve({{QStringLiteral("togetherAIAPIKey"), QStringLiteral("emulator")},
                                             {QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("0")},
                                             {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")}});
    // Refetches so the served values are read, then resets the tracker's remote values so the zero
    // cap applies to the very next send.
    tour.harness.fetchRemoteConfiguration();
    UsageTracker::resetRemoteValues();
    tour.send(QStringLiteral("One more picture"));
    tour.shoot(QStringLiteral("11-alert-high-traffic"),
               tour.settle([&] { return tour.alertShown(Localization::text("Pixovera High Traffic Warning")); }));
    tour.closeTop();

}
