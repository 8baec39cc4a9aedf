/*
 * Links the generator's send action to the daily cap through reservations held by the usage
 * tracker. send reserves a place, runs the local prompt check, keeps the reservation in
 * m_reservations and then starts the coordinator. Three observers settle those places. A published
 * generated result records the oldest reservation. A failed or content-warning status releases the
 * oldest one. A cancel records the newest one unless its result was already shown. Changes
 * published while the coordinator restores state after a cancel are ignored, and the destructor
 * releases whatever is still held.
 */
#include "engine/GenerateAction.h"

#include "config/Analytics.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/ContentModerator.h"
#include "engine/GeneratorViewModel.h"
#include "engine/StyleCatalogue.h"
#include "engine/UsageTracker.h"

// Both subscriptions and the connection use m_context as receiver, so they stop when the action is
// destroyed.
GenerateAction::GenerateAction(GeneratorViewModel &coordinator, UsageTracker &tracker)
    : m_coordinator(coordinator)
    , m_tracker(tracker)
{
    // Status changes published during a cancel's restore are not request endings and must not
    // release a place.
    m_statuses = m_coordinator.generatorStatus.subscribe(&m_context, [this](const GeneratorStatus &status) {
        if (!m_coordinator.isRestoring())
            requestEnded(status);
    });
    // Only the coordinator publishes generated pictures: a new result, or an earlier one put back by
    // a cancel, which is not a result. The picture shown when the action starts was counted before.
    m_generations = m_coordinator.currentGeneration.subscribe(&m_context, [this, initial = true](const std::optional<Generation> &value) mutable {
        // std::exchange returns true only for the first value, the one delivered at subscription,
        // and clears the flag.
        if (std::exchange(initial, false))
            return;
        if (value && value->generationType == GenerationType::generated && !m_coordinator.isRestoring())
            generationSucceeded(*value);
    });
    QObject::connect(&m_coordinator, &GeneratorViewModel::requestCancelled, &m_context,
                     [this](bool resultShown) { requestCancelled(resultShown); });
}

// The subscriptions are cancelled first, so no callback can take from m_reservations while they
// are being released.
GenerateAction::~GenerateAction()
{
    m_statuses.cancel();
    m_generations.cancel();
    for (const QString &reservation : std::as_const(m_reservations))
        m_tracker.releaseReservation(reservation);
}

GenerateAction::Outcome GenerateAction::send(const Pattern &pattern, const QString &prompt, const QString &checkedText,
                                             const std::function<void()> &willGenerate)
{
    // Tracked before any check, so presses that end capped or flagged are counted too.
    Analytics::track(AnalyticsEvents::generatePressed, {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(pattern)},
                                                        {QString(AnalyticsKeys::prompt), prompt}});
    // The limit is tested first: a reached limit and a flagged prompt never both show.
    const std::optional<QString> reservation = m_tracker.reserveGeneration();
    if (!reservation) {
        // Only this path updates the value reported by maxTrafficAmount().
        m_maxTrafficAmount = RemoteConfigManager::shared().integerValue(RemoteConfigKeys::maxPremiumDailyGenerations);
        Analytics::track(AnalyticsEvents::maxDailyUsageWarning,
                         {{QString(AnalyticsKeys::appOpenCount), m_tracker.preferences().integer(PreferenceKeys::appOpenCount)},
                          {QString(AnalyticsKeys::maxTrafficAmount), m_maxTrafficAmount}});
        return Outcome::capped;
    }
    if (ContentModerator::isFlagged(checkedText, m_tracker.preferences())) {
        // Nothing will be generated, so the place just reserved is given back at once.
        m_tracker.releaseReservation(*reservation);
        Analytics::track(AnalyticsEvents::showedContentWarning);
        return Outcome::flagged;
    }
    // Stored before the coordinator starts, so a status or result published during generate
    // already finds the reservation.
    m_reservations.append(*reservation);
    if (willGenerate)
        willGenerate();
    m_coordinator.generate(pattern, prompt);
    return Outcome::started;
}

void GenerateAction::generationSucceeded(const Generation &generation)
{
    Analytics::track(AnalyticsEvents::successfulGeneration,
                     {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(generation.pattern)},
                      {QString(AnalyticsKeys::prompt), generation.prompt},
                      {QString(AnalyticsKeys::model), generation.model}});
    // Results settle the oldest reservation. With none held, an empty string is passed and a
    // generation is still recorded.
    m_tracker.recordGeneration(m_reservations.isEmpty() ? QString() : m_reservations.takeFirst());
}

bool GenerateAction::cancel()
{
    return m_coordinator.cancel();
}

// takeLast matches the coordinator's cancel, which removes its newest run.
void GenerateAction::requestCancelled(bool resultShown)
{
    // A request whose result was shown has been counted already.
    if (!resultShown)
        m_tracker.recordGeneration(m_reservations.isEmpty() ? QString() : m_reservations.takeLast());
}

// Only failed and contentWarning release a place. Success is settled through the published result.
void GenerateAction::requestEnded(GeneratorStatus status)
{
    // A request that ends without a picture gives its place under the cap back.
    if ((status == GeneratorStatus::failed || status == GeneratorStatus::contentWarning) && !m_reservations.isEmpty())
        m_tracker.releaseReservation(m_reservations.takeFirst());
}
