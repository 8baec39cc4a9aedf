/*
 * Builds the review panel's content and handles its two answers. The firstTimeFlag picks the art,
 * question and answer texts, and decides what the second answer does. closeThen dismisses the
 * panel, then runs the chosen action followed by onDismiss. showReview leads to the native review
 * request; showFeedbackSubmission either just closes the panel or opens the suggestion form first
 * and closes the panel once that form finishes.
 */
#include "ui/engagement/ReviewBannerViewController.h"

#include "config/Analytics.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "engagement/ReviewManager.h"
#include "platform/Haptics.h"
#include "platform/Localization.h"
#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"
#include "ui/common/RoundedButton.h"
#include "ui/engagement/SuggestionForm.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ReviewBannerViewController::ReviewBannerViewController(bool firstTime, QWidget *parent)
    : ViewController(parent)
    , firstTimeFlag(firstTime)
{
}

void ReviewBannerViewController::viewDidLoad()
{
    // Records one shown event each time the view loads, tagged with the variant.
    Analytics::track(AnalyticsEvents::reviewPanelShown, {{QString(AnalyticsKeys::firstTimeFlag), firstTimeFlag}});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 28);
    layout->setSpacing(14);
    layout->addStretch(1);

    auto *art = new QLabel(firstTimeFlag ? QStringLiteral("🎨") : QStringLiteral("✨"), this);
    art->setAlignment(Qt::AlignCenter);
    art->setFont(Fonts::system(44));
    // An empty accessible name keeps screen readers from announcing the decorative emoji.
    art->setAccessibleName(QString());
    layout->addWidget(art);

    messageLabel = new QLabel(this);
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setFont(Fonts::system(22, QFont::Bold));
    layout->addWidget(messageLabel);
    layout->addSpacing(10);

    // The buttons are created without text or colours; the palette closure and the localized texts
    // below fill both in.
    reviewButton = new RoundedButton(QString(), {}, {}, this);
    reviewButton->setTitleFont(Fonts::system(18, QFont::Bold));
    reviewButton->setCornerRadius(12);
    reviewButton->setFixedHeight(54);
    layout->addWidget(reviewButton);

    feedbackButton = new RoundedButton(QString(), {}, {}, this);
    feedbackButton->setTitleFont(Fonts::system(16, QFont::Bold));
    feedbackButton->setCornerRadius(12);
    feedbackButton->setBorder(Qt::white, 1);
    Palette::bind(this, [this] {
        const Palette::Colors &colours = Palette::current();
        messageLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(colours.bannerText)));
        // Both buttons keep white titles; only their fills follow the palette.
        reviewButton->setColors(QColor(Qt::white), colours.accent);
        feedbackButton->setColors(QColor(Qt::white), colours.bannerButton);
    });
    feedbackButton->setFixedHeight(50);
    layout->addWidget(feedbackButton);
    layout->addStretch(1);

    connect(reviewButton, &RoundedButton::clicked, this, &ReviewBannerViewController::showReview);
    connect(feedbackButton, &RoundedButton::clicked, this, &ReviewBannerViewController::showFeedbackSubmission);

    // QT_TRANSLATE_NOOP only marks the strings for extraction; Localization::text translates them
    // when they are shown.
    const char *message = firstTimeFlag ? QT_TRANSLATE_NOOP("Pixovera", "Are you ready to create your first AI artwork?")
                                        : QT_TRANSLATE_NOOP("Pixovera", "Are you enjoying your AI generations?");
    const char *review = firstTimeFlag ? QT_TRANSLATE_NOOP("Pixovera", "Yes, lets do it!")
                                       : QT_TRANSLATE_NOOP("Pixovera", "Yes, I love it!");
    const char *feedback = firstTimeFlag ? QT_TRANSLATE_NOOP("Pixovera", "Not sure yet")
                                         : QT_TRANSLATE_NOOP("Pixovera", "No, I have some issues");
    messageLabel->setText(Localization::text(message));
    reviewButton->setText(Localization::text(review));
    reviewButton->setAccessibleName(reviewButton->text());
    feedbackButton->setText(Localization::text(feedback));
    feedbackButton->setAccessibleName(feedbackButton->text());
}

void ReviewBannerViewController::closeThen(std::function<void()> then)
{
    QPointer<ReviewBannerViewController> self(this);
    // Copies onDismiss by value, so the completion does not read the member after dismissal
    // starts.
    std::function<void()> dismissed = onDismiss;
    dismiss(true, [then = std::move(then), dismissed] {
        if (then)
            then();
        if (dismissed)
            dismissed();
    });
}

void ReviewBannerViewController::showReview()
{
    Preferences &preferences = Preferences::standard();
    // Attaches the open, shown and requested counters read from preferences at the moment of
    // choice.
    Analytics::track(AnalyticsEvents::reviewPanelSubmitReviewSelected,
                     {{QString(AnalyticsKeys::appOpenCount), preferences.integer(PreferenceKeys::appOpenCount)},
                      {QString(AnalyticsKeys::reviewShowCount), preferences.integer(PreferenceKeys::reviewShownCount)},
                      {QString(AnalyticsKeys::reviewRequestedCount), preferences.integer(PreferenceKeys::reviewPanelRequestedCount)},
                      {QString(AnalyticsKeys::firstTimeFlag), firstTimeFlag}});
    // The native review is requested only after the panel has closed.
    closeThen([] { ReviewManager::shared().requestNativeReview(); });
}

void ReviewBannerViewController::showFeedbackSubmission()
{
    Analytics::track(AnalyticsEvents::reviewPanelSubmitFeedbackSelected, {{QString(AnalyticsKeys::firstTimeFlag), firstTimeFlag}});
    // The first-time variant has no form: "Not sure yet" only closes the panel.
    if (firstTimeFlag) {
        closeThen({});
        return;
    }
    QPointer<ReviewBannerViewController> self(this);
    // The QPointer lets the completion skip its work if the panel was destroyed while the form was
    // open; otherwise it plays a haptic, where supported, and closes the panel.
    SuggestionForm::present(this, [self] {
        if (!self)
            return;
        if (Haptics::supportsHaptics())
            Haptics::playContinuous(0.5);
        self->closeThen({});
    });
}
