#pragma once

#include "engine/Generation.h"
#include "engine/Pattern.h"
#include "platform/Published.h"

#include <QObject>
#include <QStringList>

#include <functional>

class GeneratorViewModel;
class UsageTracker;

// The generator screen's send action and its reaction to a generated result, shared by the screen
// and the command line: tracks "Generate Pressed", applies the daily cap and the local prompt check,
// then has the coordinator generate. It observes the coordinator itself: every generated result is
// tracked and counted for the cap once, and a cancelled request is counted too (the service may
// already be making its picture).
class GenerateAction final
{
public:
    enum class Outcome { started, capped, flagged };

    // Both must outlive the action.
    GenerateAction(GeneratorViewModel &coordinator, UsageTracker &tracker);
    // A place under the cap still held by a request gives up with the action.
    ~GenerateAction();
    GenerateAction(const GenerateAction &) = delete;
    GenerateAction &operator=(const GenerateAction &) = delete;

    // Steps in order; `willGenerate` runs after the checks pass, just before the coordinator's
    // generate. `checkedText` is what the local check reads (the screen passes the text view's
    // current text; the command passes the prompt).
    Outcome send(const Pattern &pattern, const QString &prompt, const QString &checkedText,
                 const std::function<void()> &willGenerate = {});
    // Calls off the coordinator's newest request (see GeneratorViewModel::cancel); false when none
    // was under way.
    bool cancel();

    // For the high-traffic alert's event: the remote maxPremiumDailyGenerations read at the last
    // warning (0 before any).
    qint64 maxTrafficAmount() const { return m_maxTrafficAmount; }

private:
    // The reaction to a generated result: track "Successful Generation", record one generation.
    void generationSucceeded(const Generation &generation);
    void requestEnded(GeneratorStatus status);
    void requestCancelled(bool resultShown);

    GeneratorViewModel &m_coordinator;
    UsageTracker &m_tracker;
    QObject m_context; // receiver of the subscriptions
    Subscription m_statuses;
    Subscription m_generations;
    QStringList m_reservations; // places under the cap held by requests under way, oldest first
    qint64 m_maxTrafficAmount = 0;
};
