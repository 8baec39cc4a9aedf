#pragma once

#include <QObject>

// The application's start-up: crash reporter, analytics, Firebase configuration and the remote
// configuration task nobody waits for.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject *parent = nullptr);

    // The launch sequence, in order; true.
    bool didFinishLaunching();
};
