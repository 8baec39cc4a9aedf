#pragma once

#include <QObject>

// The haptic engine as the sheet's Qt Quick code calls it.
class WelcomeSheetHaptics final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void lightImpact();
    Q_INVOKABLE void mediumImpact();
};
