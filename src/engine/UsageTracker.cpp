#include "engine/UsageTracker.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace {

// Places held by requests under way: "<name> <expiry in ms since the epoch>" each. Added beside the
// count and the date, which keep their meaning.
const QString kReservations = QStringLiteral("generationReservations");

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

// The places still held at this moment; expired and unreadable entries are dropped.
QStringList liveReservations(const Preferences &preferences, const QDateTime &now)
{
    QStringList live;
    const QStringList stored = preferences.object(kReservations).toStringList();
    for (const QString &entry : stored) {
        bool ok = false;
        const qint64 expiry = entry.section(QLatin1Char(' '), 1, 1).toLongLong(&ok);
        if (ok && !entry.section(QLatin1Char(' '), 0, 0).isEmpty() && expiry > now.toMSecsSinceEpoch())
            live.append(entry);
    }
    return live;
}

QStringList without(QStringList reservations, const QString &name)
{
    if (!name.isEmpty())
        reservations.removeIf([&name](const QString &entry) { return entry.section(QLatin1Char(' '), 0, 0) == name; });
    return reservations;
}

QVariant stored(const QStringList &reservations)
{
    return reservations.isEmpty() ? QVariant() : QVariant(reservations);
}

// Over the cap: counted today plus the places held reach it. Without places held this is the plain
// test: a day on which nothing was counted yet is never over.
bool reachesCap(const Preferences &preferences, const QDateTime &now, qsizetype held)
{
    const bool sameDay = UsageTracker::isSameDay(preferences.date(PreferenceKeys::lastGeneratedDate), now);
    if (!sameDay && held == 0)
        return false;
    const qint64 counted = sameDay ? preferences.integer(PreferenceKeys::generatedTodayCount) : 0;
    return counted + held >= dailyCap();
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
    if (!reachesCap(m_preferences, now, liveReservations(m_preferences, now).size()))
        return false;
    if (!throttles())
        return true;
    return m_coin();
}

std::optional<QString> UsageTracker::reserveGeneration()
{
    std::optional<QString> reservation;
    m_preferences.update([&](const Preferences &current) -> Preferences::Writes {
        const QDateTime now = m_clock();
        QStringList live = liveReservations(current, now);
        // Over the cap with the throttle on, the coin decides each attempt.
        if (reachesCap(current, now, live.size()) && (!throttles() || m_coin()))
            return {};
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const qint64 expiry = now.addSecs(std::chrono::seconds(kReservationLifetime).count()).toMSecsSinceEpoch();
        live.append(name + QLatin1Char(' ') + QString::number(expiry));
        reservation = name;
        return {{kReservations, stored(live)}};
    });
    return reservation;
}

void UsageTracker::releaseReservation(const QString &reservation)
{
    m_preferences.update([&](const Preferences &current) -> Preferences::Writes {
        const QStringList before = current.object(kReservations).toStringList();
        const QStringList after = without(liveReservations(current, m_clock()), reservation);
        if (after == before)
            return {};
        return {{kReservations, stored(after)}};
    });
}

void UsageTracker::recordGeneration(const QString &reservation)
{
    m_preferences.update([&](const Preferences &current) -> Preferences::Writes {
        const QDateTime now = m_clock();
        Preferences::Writes writes;
        const QStringList before = current.object(kReservations).toStringList();
        const QStringList after = without(liveReservations(current, now), reservation);
        if (after != before)
            writes.append({kReservations, stored(after)});
        if (isSameDay(current.date(PreferenceKeys::lastGeneratedDate), now)) {
            writes.append({PreferenceKeys::generatedTodayCount,
                           QVariant::fromValue(current.integer(PreferenceKeys::generatedTodayCount) + 1)});
            return writes;
        }
        // The date is stored as a moment; the day is taken in whatever time zone the device has when
        // it is read. Both in one write: the file never holds the new count with the old day.
        writes.append({PreferenceKeys::generatedTodayCount, QVariant::fromValue<qint64>(1)});
        writes.append({PreferenceKeys::lastGeneratedDate, now.toUTC()});
        return writes;
    });
}

void UsageTracker::resetRemoteValues()
{
    cachedCap.reset();
    cachedThrottle.reset();
}
