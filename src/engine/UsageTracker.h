#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Preferences;

// The daily generation cap: counts successful generations per local calendar day in the preferences
// store and answers whether another request may be made now. The cap and its throttle come from
// remote configuration, read once per process at first use.
//
// Several processes may generate on one installation at once (parallel command-line runs). A request
// that passes the cap test therefore holds a place under the cap (a reservation, kept in the store
// beside the count) until its result is counted or it ends without one, so that parallel runs
// cannot pass the cap together. A reservation expires, so a process that crashed does not hold its
// place for ever.
class UsageTracker final
{
public:
    using Clock = std::function<QDateTime()>;
    using Coin = std::function<bool()>; // a fair coin

    // Longer than any request can run: a place is only taken back by expiry after a crash.
    static constexpr std::chrono::minutes kReservationLifetime{15};

    // The installation's store, the system clock and the system's random source.
    UsageTracker();
    UsageTracker(Preferences &preferences, Clock clock, Coin coin);

    // Same year, month and day in the device's time zone; false when either date is absent (invalid).
    static bool isSameDay(const QDateTime &first, const QDateTime &second);

    qint64 generatedToday() const;
    // True: no request may be made now. Reads the store as this process last saw it.
    bool isOverDailyCap() const;

    // The cap test as a request starts, atomic across processes: absent when no request may be made
    // now; otherwise a place under the cap is held for the request, named by the text answered.
    std::optional<QString> reserveGeneration();
    // Gives the place back: the request ended without a result.
    void releaseReservation(const QString &reservation);
    // Counts one successful generation; the place its request held (if any) is given back in the
    // same write.
    void recordGeneration(const QString &reservation = {});

    Preferences &preferences() const { return m_preferences; }

    // Forgets the remote values read so far, so the next use reads them again. For tests.
    static void resetRemoteValues();

private:
    Preferences &m_preferences;
    Clock m_clock;
    Coin m_coin;
};
