#pragma once

#include "config/AnalyticsEvents.h"
#include "platform/analytics/AnalyticsValue.h"
#include "platform/analytics/MixpanelClient.h"

#include <QCoroTask>

#include <chrono>

// The one way the application reports events, through one Mixpanel client shared by the process.
namespace Analytics {

// Starts the shared client with defaultOptions(). Later calls do nothing until finish().
void start();
// Starts it with explicit options (tests, tools).
void start(MixpanelClient::Options options);
// The deployment settings' token and server, the data directory, automatic events on, flush every 60 s.
MixpanelClient::Options defaultOptions();

// Queues one event; safe from any thread and returns at once. Before start() or without a token
// the event is dropped.
void track(const AnalyticsEvent &event, const AnalyticsProperties &properties = {});

// Uploads what is queued, waiting at most maxWait on the calling thread's event loop. True when the
// queue went out whole (or there is nothing to send to).
QCoro::Task<bool> flush(std::chrono::milliseconds maxWait);

// Orderly exit: ends the session, flushes within maxWait, then stops the client; what did not go out
// stays queued for the next run.
QCoro::Task<bool> finish(std::chrono::milliseconds maxWait);

} // namespace Analytics
