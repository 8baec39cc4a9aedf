/*
 * Defines the fixed set of analytics event names and property keys. Each AnalyticsEvent wraps a
 * pointer to a string literal and has a private constructor that only AnalyticsEvents may call, so
 * every event that exists is one of AnalyticsEvents' static constexpr members. all() returns the
 * 24 members in declaration order. Property keys are Latin-1 views, each with the type of its
 * value noted beside it.
 */
#pragma once

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <string_view>

struct AnalyticsEvents;

// One name of the analytics vocabulary. Only AnalyticsEvents can make one, so no event name is ever
// built at run time.
class AnalyticsEvent final
{
public:
    // Builds a new QString on every call, decoding the literal as Latin-1.
    QString name() const { return QString::fromLatin1(m_name); }
    // The pointer stays valid for the life of the program because it always points at a literal.
    constexpr const char *text() const { return m_name; }
    // Compares the characters rather than the pointers, so two events made from equal text are
    // equal even when the literals sit at different addresses.
    constexpr bool operator==(const AnalyticsEvent &other) const { return std::string_view(m_name) == other.m_name; }

private:
    friend struct AnalyticsEvents;
    // Being private and explicit, this constructor cannot be reached from a QString or char
    // pointer at the call site; only the friend above can make events.
    constexpr explicit AnalyticsEvent(const char *name) : m_name(name) {}

    // Not owned: it points at the literal passed to the constructor.
    const char *m_name;
};

// The whole vocabulary, sent exactly as written.
struct AnalyticsEvents final
{
    static constexpr AnalyticsEvent generatePressed{"Generate Pressed"};
    static constexpr AnalyticsEvent showedContentWarning{"Showed content warning"};
    static constexpr AnalyticsEvent maxDailyUsageWarning{"Max Daily Usage Warning"};
    static constexpr AnalyticsEvent successfulGeneration{"Successful Generation"};
    static constexpr AnalyticsEvent generationFailed{"Generation Failed"};
    static constexpr AnalyticsEvent generationFailedContentWarning{"Generation Failed - Content Warning"};
    static constexpr AnalyticsEvent generationCancelled{"Generation Cancelled"};
    static constexpr AnalyticsEvent runAgainGenerationPressed{"Run Again Generation Pressed"};
    static constexpr AnalyticsEvent improveGenerationPressed{"Improve Generation Pressed"};
    static constexpr AnalyticsEvent saveGenerationPressed{"Save Generation Pressed"};
    static constexpr AnalyticsEvent shareGenerationPressed{"Share Generation Pressed"};
    static constexpr AnalyticsEvent runAgainFeedPressed{"Run Again Feed Pressed"};
    static constexpr AnalyticsEvent saveImageFeedPressed{"Save Image Feed Pressed"};
    static constexpr AnalyticsEvent shareImageFeedPressed{"Share Image Feed Pressed"};
    static constexpr AnalyticsEvent onboardingIntroShown{"Onboarding intro shown"};
    static constexpr AnalyticsEvent onboardingSelectionShown{"Onboarding selection shown"};
    static constexpr AnalyticsEvent reviewPanelShown{"Review panel shown"};
    static constexpr AnalyticsEvent reviewPanelSubmitReviewSelected{"Review panel submit review selected"};
    static constexpr AnalyticsEvent reviewPanelSubmitFeedbackSelected{"Review panel submit feedback selected"};
    static constexpr AnalyticsEvent submittedSuggestion{"Submitted suggestion"};
    static constexpr AnalyticsEvent selectedShareAppFromSettings{"Selected share app from settings"};
    static constexpr AnalyticsEvent selectedEmailSupport{"Selected email support"};
    static constexpr AnalyticsEvent removeWatermarkSettingToggle{"Remove Watermark Setting Toggle"};
    static constexpr AnalyticsEvent selectedOpenLoomwise{"Selected open Loomwise"};

    // The count 24 must match the list. Too many or too few initializers fail to compile, because
    // AnalyticsEvent has no default constructor. A new member left out of this list, with the
    // count unchanged, still compiles.
    static constexpr std::array<AnalyticsEvent, 24> all()
    {
        return {generatePressed,
                showedContentWarning,
                maxDailyUsageWarning,
                successfulGeneration,
                generationFailed,
                generationFailedContentWarning,
                generationCancelled,
                runAgainGenerationPressed,
                improveGenerationPressed,
                saveGenerationPressed,
                shareGenerationPressed,
                runAgainFeedPressed,
                saveImageFeedPressed,
                shareImageFeedPressed,
                onboardingIntroShown,
                onboardingSelectionShown,
                reviewPanelShown,
                reviewPanelSubmitReviewSelected,
                reviewPanelSubmitFeedbackSelected,
                submittedSuggestion,
                selectedShareAppFromSettings,
                selectedEmailSupport,
                removeWatermarkSettingToggle,
                selectedOpenLoomwise};
    }
};

// The property keys of the vocabulary. "reviewShowCount" carries the persisted reviewShownCount.
namespace AnalyticsKeys {
inline constexpr QLatin1StringView pattern{"pattern"}; // text: the style's kind name or the feed item's pattern
inline constexpr QLatin1StringView prompt{"prompt"}; // text
inline constexpr QLatin1StringView model{"model"}; // text; optional text in "Successful Generation"
inline constexpr QLatin1StringView appOpenCount{"appOpenCount"}; // integer
inline constexpr QLatin1StringView maxTrafficAmount{"maxTrafficAmount"}; // integer
inline constexpr QLatin1StringView reviewShowCount{"reviewShowCount"}; // integer
inline constexpr QLatin1StringView reviewRequestedCount{"reviewRequestedCount"}; // integer
inline constexpr QLatin1StringView firstTimeFlag{"firstTimeFlag"}; // Boolean
inline constexpr QLatin1StringView suggestion{"suggestion"}; // text
inline constexpr QLatin1StringView elapsedSeconds{"elapsedSeconds"}; // integer: whole seconds from a request's start to its cancel
} // namespace AnalyticsKeys
