#pragma once

#include "fakes/FakeHttpServer.h"

#include <QSet>

// Airtable's record creation for one base: checks the bearer token, the table and the field names.
class FakeAirtable final : public FakeHttpServer
{
public:
    FakeAirtable(QString baseId, QString token, QObject *parent = nullptr);

    // Replaces the answer entirely (non-JSON bodies, 5xx, delays, hangs).
    void answerWith(FakeResponse response) { m_override = std::move(response); }

    // The field maps of the records accepted so far for a table.
    QList<QJsonObject> acceptedRecords(const QString &table) const;

    // Points this process's feedback settings at the fake: its address, base and token. Deployment
    // settings are read once, at their first use, so this comes before anything reads them.
    void setAsDeployment() const;

private:
    QString m_baseId;
    QString m_token;
    std::optional<FakeResponse> m_override;
    QHash<QString, QList<QJsonObject>> m_accepted;
    int m_created = 0;
};
