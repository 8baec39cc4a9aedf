#pragma once

#include "platform/push/PushCallbacks.h"

#include <QObject>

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

private:
    PushCallbacks m_push;
};
