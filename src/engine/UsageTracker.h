#pragma once

#include <QDateTime>

#include <functional>

class Preferences;

// The daily generation cap: counts successful generations per local calendar day in the preferences
// store and answers whether another request may be made now. The cap and its throttle come from
// remote configuration, read once per process at first use. Main thread only.
class UsageTracker final
{
public:
    using Clock = std::function<QDateTime()>;
    using Coin = std::function<bool()>; // a fair coin

    // The installation's store, the system clock and the system's random source.
    UsageTracker();
    UsageTracker(Preferences &preferences, Clock clock, Coin coin);

    // Same year, month and day in the device's time zone; false when either date is absent (invalid).
    static bool isSameDay(const QDateTime &first, const QDateTime &second);

    qint64 generatedToday() const;
    // True: no request may be made now.
    bool isOverDailyCap() const;
    void recordGeneration();

    // Forgets the remote values read so far, so the next use reads them again. For tests.
    static void resetRemoteValues();

private:
    Preferences &m_preferences;
    Clock m_clock;
    Coin m_coin;
};
