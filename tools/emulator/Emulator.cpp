/*
 * Runs every faked service behind one gateway server. Each fake is mounted under its own path
 * prefix, so one base URL reaches all of them. Recording is switched off at construction, and
 * remote config hands out the kPlaceholder value as each generation key. environment() turns the
 * same prefixes into the settings that point the application here. persistIn gives the document
 * store and object storage a folder, while setRecording reaches every fake but not the gateway.
 */
#include "Emulator.h"

namespace {

QString text(const char *value)
{
    return QString::fromLatin1(value);
}

} // namespace

// The Airtable fake gets kAirtableBase and kPlaceholder, the same base id and token that
// environment() hands to the application.
Emulator::Emulator(quint16 port)
    : m_gateway(port, nullptr)
    , m_airtable(text(kAirtableBase), text(kPlaceholder))
{
    const QList<QPair<QString, FakeHttpServer *>> mounts{
        {QStringLiteral("/together"), &m_together},
        {QStringLiteral("/fal"), &m_fal},
        {QStringLiteral("/openai"), &m_openAI},
        {QStringLiteral("/firestore"), &m_firestore},
        {QStringLiteral("/storage"), &m_storage},
        {QStringLiteral("/installations"), &m_remoteConfig},
        {QStringLiteral("/remoteconfig"), &m_remoteConfig},
        {QStringLiteral("/mixpanel"), &m_mixpanel},
        {QStringLiteral("/airtable"), &m_airtable},
    };
    for (const auto &[prefix, fake] : mounts) {
        // /installations and /remoteconfig both reach m_remoteConfig, so that fake is mounted
        // twice.
        m_gateway.mount(prefix, fake);
        // It runs for hours: keeping every request (uploads included) would only grow.
        fake->setRecording(false);
    }
    m_gateway.setRecording(false);

    // Generation works on every route with placeholder keys.
    const QString key = text(kPlaceholder);
    m_remoteConfig.serve({{QStringLiteral("togetherAIAPIKey"), key},
                          {QStringLiteral("falAIAPIKey"), key},
                          {QStringLiteral("openAIAPIKey"), key}});
}

void Emulator::setRecording(bool recording)
{
    for (FakeHttpServer *fake : std::initializer_list<FakeHttpServer *>{&m_together, &m_fal, &m_openAI, &m_firestore, &m_storage,
                                                                        &m_remoteConfig, &m_mixpanel, &m_airtable})
        fake->setRecording(recording);
}

bool Emulator::persistIn(const QString &directory, QString &error)
{
    // Storage is given the folder only if the document store succeeded. Both share one error
    // string, which then holds the first failure.
    return m_firestore.persistIn(directory, error) && m_storage.persistIn(directory, error);
}

// Each URL is built from baseUrl() at call time, so call this only once the gateway is listening.
QList<QPair<QString, QString>> Emulator::environment() const
{
    const QString placeholder = text(kPlaceholder);
    return {
        {QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"), at(QStringLiteral("/together"))},
        {QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), placeholder},
        {QStringLiteral("PIXOVERA_FAL_QUEUE_URL"), at(QStringLiteral("/fal"))},
        {QStringLiteral("PIXOVERA_FAL_API_KEY"), placeholder},
        {QStringLiteral("PIXOVERA_OPENAI_BASE_URL"), at(QStringLiteral("/openai"))},
        {QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), text(kProjectId)},
        {QStringLiteral("PIXOVERA_FIREBASE_API_KEY"), placeholder},
        {QStringLiteral("PIXOVERA_FIREBASE_APP_ID"), text(kAppId)},
        {QStringLiteral("PIXOVERA_FIREBASE_STORAGE_BUCKET"), text(kBucket)},
        {QStringLiteral("PIXOVERA_FIREBASE_FIRESTORE_URL"), at(QStringLiteral("/firestore"))},
        {QStringLiteral("PIXOVERA_FIREBASE_STORAGE_URL"), at(QStringLiteral("/storage"))},
        {QStringLiteral("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL"), at(QStringLiteral("/remoteconfig"))},
        {QStringLiteral("PIXOVERA_FIREBASE_INSTALLATIONS_URL"), at(QStringLiteral("/installations"))},
        {QStringLiteral("PIXOVERA_MIXPANEL_URL"), at(QStringLiteral("/mixpanel"))},
        {QStringLiteral("PIXOVERA_MIXPANEL_TOKEN"), placeholder},
        {QStringLiteral("PIXOVERA_AIRTABLE_URL"), at(QStringLiteral("/airtable"))},
        {QStringLiteral("PIXOVERA_AIRTABLE_BASE_ID"), text(kAirtableBase)},
        {QStringLiteral("PIXOVERA_AIRTABLE_TOKEN"), placeholder},
    };
}
