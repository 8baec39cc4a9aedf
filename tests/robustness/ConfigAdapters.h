/*
 * Fault-matrix adapter for remote configuration, whose fetch runs a Firebase Installations request
 * and then the fetch request. RemoteConfigAdapter points the chosen step at the faulted base and
 * the other step at the healthy fake. It activates a local value before calling
 * RemoteConfigManager::fetchAndActivate once. Afterwards, verifyLocalData checks that the new
 * value is in force only after a healthy run, both in the live client and in one built fresh on
 * the same directory.
 */
#pragma once

#include "FaultMatrix.h"

#include "config/RemoteConfigManager.h"
#include "fakes/FakeRemoteConfig.h"
#include "platform/DeploymentSettings.h"
#include "platform/firebase/RemoteConfigClient.h"

#include <QTemporaryDir>

// Remote configuration: Firebase Installations first, then the fetch. The fault is put at one of the
// two; a value activated earlier must stay in force whatever happens.
namespace FaultMatrix {

class RemoteConfigAdapter final : public ServiceAdapter
{
public:
    // Chooses which of the two requests receives the fault.
    enum class Step { Installations, Fetch };
    explicit RemoteConfigAdapter(Step step)
        : m_step(step)
    {
        // The healthy fake serves 1024, so a successful fetch visibly replaces the 512 activated
        // beforehand.
        m_fake.serve({{m_key, QStringLiteral("1024")}});
    }

    FakeHttpServer &fake() override { return m_fake; }
    QString faultedPath() const override
    {
        // The paths are patterns; [^/]+ matches any project id.
        return m_step == Step::Installations ? QStringLiteral("/v1/projects/[^/]+/installations")
                                             : QStringLiteral("/v1/projects/[^/]+/namespaces/firebase:fetch");
    }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        // Whichever step is not under test is pointed at the healthy fake.
        const QString healthy = m_fake.baseUrl().toString();
        // The credential is the canary, so it can be looked for in logs and error texts.
        RemoteConfigClient::Project project{QStringLiteral("demo-project"), QStringLiteral("1:1:ios:1"), Secret(canary()),
                                            m_step == Step::Installations ? base.toString() : healthy,
                                            m_step == Step::Fetch ? base.toString() : healthy, timeout, QString()};
        m_client = std::make_unique<RemoteConfigClient>(project, m_directory.path(), QSet<QString>());
        // Establishes the value that must stay in force whenever the fetch fails.
        m_client->activate({{m_key, QStringLiteral("512")}});
        const DeploymentSettings settings(m_directory.filePath(QStringLiteral("none.conf")), QProcessEnvironment());
        RemoteConfigManager manager(*m_client, settings);
        co_return Outcome::of(co_await manager.fetchAndActivate());
    }
    Expectation expected(Fault fault) const override
    {
        if (fault == Fault::None)
            return Expectation::success(QStringLiteral("Config fetched and activated: "));
        return Expectation::failure(QStringLiteral("Error fetching remote config: "));
    }
    void verifyLocalData(Fault fault) override
    {
        // Only the healthy run replaces 512 with 1024.
        const QString expected = fault == Fault::None ? QStringLiteral("1024") : QStringLiteral("512");
        QCOMPARE(m_client->value(m_key).value_or(QString()), expected);
        // And as the next launch reads it back.
        const RemoteConfigClient relaunched({}, m_directory.path(), {});
        QCOMPARE(relaunched.value(m_key).value_or(QString()), expected);
    }

private:
    Step m_step;
    const QString m_key = QStringLiteral("imageResolution");
    FakeRemoteConfig m_fake;
    QTemporaryDir m_directory;
    // Kept after run so that verifyLocalData can read the live value.
    std::unique_ptr<RemoteConfigClient> m_client;
};

} // namespace FaultMatrix
