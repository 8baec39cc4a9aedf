#pragma once

#include "platform/Result.h"
#include "platform/Secret.h"
#include "platform/analytics/AnalyticsValue.h"
#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// What the Mixpanel client stores and sends: one event as queued, a batch as posted to /track, and
// what an answer means for the batch.
namespace MixpanelWire {

// The queued form of one event: name and properties with "time" (ms since the epoch), "$insert_id"
// and the library's own properties. It carries neither the token nor the identity, which are
// added when the batch is sent, so the queue on disk never holds the token.
QByteArray queuedEvent(const QString &name, const AnalyticsProperties &properties, const QString &appVersion);

// The /track body: a JSON array of the queued events, each with "token" and "distinct_id" added.
// Entries that are not events (a damaged record) are left out; skipped counts them.
QByteArray batchBody(const QList<QByteArray> &queued, const Secret &token, const QString &distinctId,
                     qsizetype *skipped = nullptr);

QUrl trackUrl(const QUrl &server);

enum class Outcome {
    Accepted, // the server took the batch: remove it
    Rejected, // the server read the batch and refused it for good: drop it
    Failed, // no verdict (transport failure, server trouble, unknown answer): keep it and back off
};

struct Verdict
{
    Outcome outcome;
    QString reason; // for the log; never holds the token or the URL
};

Verdict judge(const Result<HttpClient::Response> &answer);

} // namespace MixpanelWire
