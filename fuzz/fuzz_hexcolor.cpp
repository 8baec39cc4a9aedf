/*
 * Fuzzes the hex colour reader: any UTF-8 text, whatever it holds, must give a valid colour.
 */
#include "ui/common/HexColor.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QColor color = colorFromHex(text);
    if (!color.isValid())
        __builtin_trap();
    return 0;
}
