#pragma once

#include <QColor>
#include <QStringView>

// Colour from hex text ("#RRGGBB", "#AARRGGBB", "#RGB"): characters that are neither letters nor
// digits are stripped from both ends; any other digit count gives opaque black. The welcome sheet
// has its own variant.
QColor colorFromHex(QStringView text);
