#pragma once

#include "fakes/FakeAirtable.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakeRemoteConfig.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeTogether.h"

#include <QList>
#include <QPair>
#include <QString>

// Every hosted service the application uses, on one loopback port, each under its own path. It asks
// for no keys: whatever the application sends is taken, and the placeholder values it hands out
// (remote keys, Airtable base and token) are the ones it checks.
class Emulator final
{
public:
    // Listens on this loopback port (0: any free one); see isListening().
    explicit Emulator(quint16 port);

    bool isListening() const { return m_gateway.port() != 0; }
    QUrl baseUrl() const { return m_gateway.baseUrl(); }

    // Keeps Firestore documents and Storage objects in this folder across runs.
    bool persistIn(const QString &directory, QString &error);

    // The PIXOVERA_* settings that point the application at this emulator, in a fixed order.
    QList<QPair<QString, QString>> environment() const;

    // The services themselves, for an application run in the same process (end-to-end tests, the
    // screenshot tour): to see what they received and to make them answer otherwise.
    FakeTogether &together() { return m_together; }
    FakeFal &fal() { return m_fal; }
    FakeOpenAI &openAI() { return m_openAI; }
    FakeFirestore &firestore() { return m_firestore; }
    FakeStorage &storage() { return m_storage; }
    FakeRemoteConfig &remoteConfig() { return m_remoteConfig; }
    FakeMixpanel &mixpanel() { return m_mixpanel; }
    FakeAirtable &airtable() { return m_airtable; }
    // Keeps every request each service receives (off by default: the emulator runs for hours).
    void setRecording(bool recording);

    static constexpr auto kPlaceholder = "emulator";
    static constexpr auto kProjectId = "demo-pixovera";
    static constexpr auto kAppId = "1:000000000000:web:0000000000000000000000";
    static constexpr auto kBucket = "demo-pixovera.appspot.com";
    static constexpr auto kAirtableBase = "appPixoveraEmulator";

private:
    QString at(const QString &prefix) const { return baseUrl().toString() + prefix; }

    FakeHttpServer m_gateway;
    FakeTogether m_together;
    FakeFal m_fal;
    FakeOpenAI m_openAI;
    FakeFirestore m_firestore;
    FakeStorage m_storage;
    FakeRemoteConfig m_remoteConfig;
    FakeMixpanel m_mixpanel;
    FakeAirtable m_airtable;
};
