#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a pixovera process for a fresh installation in folder (data in folder/data,
// settings in folder/pixovera.conf). Every PIXOVERA_* setting and emulator host inherited from the
// developer's shell is dropped, so that a test reaches only the services it names itself.
inline QProcessEnvironment freshInstallation(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList inherited = environment.keys();
    for (const QString &name : inherited) {
        if (name.startsWith(QStringLiteral("PIXOVERA_")))
            environment.remove(name);
    }
    environment.remove(QStringLiteral("FIRESTORE_EMULATOR_HOST"));
    environment.remove(QStringLiteral("FIREBASE_STORAGE_EMULATOR_HOST"));
    environment.insert(QStringLiteral("PIXOVERA_DATA_DIR"), folder + QStringLiteral("/data"));
    environment.insert(QStringLiteral("PIXOVERA_CONFIG"), folder + QStringLiteral("/pixovera.conf"));
    return environment;
}
