#pragma once

#include <QString>

// A reason from outside (a service's or the system's error text) fit for one short line on screen: no
// line breaks or other control or format characters, at most 200 characters and an ellipsis.
QString shownReason(const QString &reason);
