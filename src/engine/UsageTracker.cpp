#include "engine/UsageTracker.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"

#include <QRandomGenerator>

#include <optional>

namespace {

// Read once per process at first use: a change on the server applies from the next launch.
std::optional<qint64> cachedCap;
std::optional<bool> cachedThrottle;

qint64 dailyCap()
{
    if (!cachedCap)
        cachedCap = RemoteConfigManager::shared().integerValue(RemoteConfigKeys::maxPremiumDailyGenerations);
    return *cachedCap;
}

bool throttles()
{
    if (!cachedThrottle)
        cachedThrottle = RemoteConfigManager::shared().boolValue(RemoteConfigKeys::shouldThrottleMaxPremiumLimit);
    return *cachedThrottle;
}

} // namespace

UsageTracker::UsageTracker()
    : UsageTracker(Preferences::standard(), &QDateTime::currentDateTime,
                   [] { return QRandomGenerator::system()->bounded(2) == 1; })
{
}

UsageTracker::UsageTracker(Preferences &preferences, Clock clock, Coin coin)
    : m_preferences(preferences)
    , m_clock(std::move(clock))
    , m_coin(std::move(coin))
{
}

bool UsageTracker::isSameDay(const QDateTime &first, const QDateTime &second)
{
    if (!first.isValid() || !second.isValid())
        return false;
    return first.toLocalTime().date() == second.toLocalTime().date();
}

qint64 UsageTracker::generatedToday() const
{
    if (!isSameDay(m_preferences.date(PreferenceKeys::lastGeneratedDate), m_clock()))
        return 0;
    return m_preferences.integer(PreferenceKeys::generatedTodayCount);
}

bool UsageTracker::isOverDailyCap() const
{
    const QDateTime now = m_clock();
    if (!isSameDay(m_preferences.date(PreferenceKeys::lastGeneratedDate), now))
        return false;
    if (m_preferences.integer(PreferenceKeys::generatedTodayCount) < dailyCap())
        return false;
    if (!throttles())
        return true;
    return m_coin();
}

void UsageTracker::recordGeneration()
{
    const QDateTime now = m_clock();
    if (isSameDay(m_preferences.date(PreferenceKeys::lastGeneratedDate), now)) {
        m_preferences.increment(PreferenceKeys::generatedTodayCount);
        return;
    }
    // The date is stored as a moment; the day is taken in whatever time zone the device has when it
    // is read. Both in one write: the file never holds the new count with the old day.
    m_preferences.setValues({{PreferenceKeys::generatedTodayCount, QVariant::fromValue<qint64>(1)},
                             {PreferenceKeys::lastGeneratedDate, now.toUTC()}});
}

void UsageTracker::resetRemoteValues()
{
    cachedCap.reset();
    cachedThrottle.reset();
}
