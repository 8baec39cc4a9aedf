#include "platform/SecretStore.h"

#include "platform/DeploymentSettings.h"

#include <QFile>
#include <QMutex>
#include <QSettings>

namespace {

QMutex &storeMutex()
{
    static QMutex mutex;
    return mutex;
}

QString entryKey(const QString &name)
{
    return QStringLiteral("cache/") + name;
}

} // namespace

namespace SecretStore {

Secret read(const QString &name)
{
    QMutexLocker lock(&storeMutex());
    QSettings file(DeploymentSettings::instance().settingsFile(), QSettings::IniFormat);
    return Secret(file.value(entryKey(name)).toString());
}

bool write(const QString &name, const Secret &value)
{
    return write({{name, value}});
}

bool write(const QList<std::pair<QString, Secret>> &values)
{
    QMutexLocker lock(&storeMutex());
    const QString path = DeploymentSettings::instance().settingsFile();
    QSettings file(path, QSettings::IniFormat);
    bool changed = false;
    for (const auto &[name, value] : values) {
        if (file.value(entryKey(name)).toString() == value.reveal())
            continue;
        changed = true;
        if (value.isEmpty())
            file.remove(entryKey(name));
        else
            file.setValue(entryKey(name), value.reveal());
    }
    if (!changed)
        return true;
    file.sync();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.status() == QSettings::NoError;
}

} // namespace SecretStore
