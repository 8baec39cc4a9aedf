#pragma once

#include "platform/net/NetworkHandler.h"
#include "platform/Error.h"
#include "platform/Secret.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// Rows of the hosted feedback tables ("feedback", "onboardingselection"), posted through
// NetworkHandler::postJSON. Rows are written, never read.
class FeedbackRecords final
{
public:
    struct Destination
    {
        QString baseAddress; // e.g. https://api.airtable.com
        QString baseId;
        Secret token;
    };
    // The deployment settings' Airtable address, base and token.
    static Destination fromSettings();

    using Fields = QList<QPair<QString, QString>>;
    // Called once: no error means the row was taken.
    using Completion = std::function<void(std::optional<Error> error)>;

    // The limits are those of each post (time-outs, answer size).
    explicit FeedbackRecords(Destination destination = fromSettings(), NetworkHandlerOptions limits = {});

    // The suggestion exactly as typed.
    void writeFeedback(const QString &suggestion, Completion completion) const;
    // The device identifier (empty text when there is none) and the interests joined by ", ".
    void writeOnboardingSelection(const QString &userId, const QStringList &selections, Completion completion) const;
    void writeRecord(const QString &table, const Fields &fields, Completion completion) const;

    QString address(const QString &table) const;
    // {"Authorization": "Bearer <token>", "Content-Type": "application/json"}, spaced exactly so.
    static QString headerText(const Secret &token);
    static QString bodyText(const Fields &fields);

    static constexpr auto kErrorDomain = "Airtable";

private:
    Destination m_destination;
    NetworkHandlerOptions m_limits;
};
