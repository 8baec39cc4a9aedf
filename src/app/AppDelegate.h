#pragma once

#include "platform/push/PushCallbacks.h"

#include <QObject>
#include <QStringList>

// The application's start-up: crash reporter, analytics, Firebase configuration and the remote
// configuration task nobody waits for. It also takes the push callbacks.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject *parent = nullptr);

    // The launch sequence, in order; true.
    bool didFinishLaunching();

    PushCallbacks &push() { return m_push; }
    // The crash reports of earlier runs this launch found, oldest first.
    const QStringList &crashReports() const { return m_crashReports; }

private:
    PushCallbacks m_push;
    QStringList m_crashReports;
};
