/*
 * Turns hex colour text into a QColor: the text is split into code points, trimmed of characters
 * that are neither letters nor digits at both ends, and read as one hex number. The trimmed length
 * (3, 6 or 8) then decides how that number splits into channels; any other length leaves opaque
 * black.
 */
#include "ui/common/HexColor.h"

#include <QList>

#include <limits>

namespace {

bool isLetterOrDigit(uint codePoint)
{
    return QChar::isLetterOrNumber(codePoint);
}

int hexValue(uint c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}

// Reads as many hex digits as lead the text (an optional 0x first); saturates on overflow.
quint64 scanHex(const QList<uint> &digits)
{
    qsizetype index = 0;
    // A 0x prefix is skipped only when a hex digit follows it, so "0x" alone reads as 0.
    if (digits.size() > 2 && digits[0] == U'0' && (digits[1] == U'x' || digits[1] == U'X') && hexValue(digits[2]) >= 0)
        index = 2;
    quint64 value = 0;
    for (; index < digits.size(); ++index) {
        const int digit = hexValue(digits[index]);
        if (digit < 0)
            break;
        // Four more bits would push top bits out, so the largest value is returned instead.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            return std::numeric_limits<quint64>::max();
        value = (value << 4) | quint64(digit);
    }
    return value;
}

} // namespace

QColor colorFromHex(QStringView text)
{
    QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && !isLetterOrDigit(codePoints[begin]))
        ++begin;
    while (end > begin && !isLetterOrDigit(codePoints[end - 1]))
        --end;
    const QList<uint> hex = codePoints.mid(begin, end - begin);
    const quint64 value = scanHex(hex);

    int a = 255, r = 0, g = 0, b = 0;
    // The length counts every trimmed code point, not only the digits read: "#ff8000" gives
    // 0xFF8000, so r 255, g 128, b 0.
    switch (hex.size()) {
    case 3:
        // Each nibble is repeated to fill a byte (times 17): "f80" gives r 255, g 136, b 0.
        r = int((value >> 8) & 0xF) * 17;
        g = int((value >> 4) & 0xF) * 17;
        b = int(value & 0xF) * 17;
        break;
    case 6:
        r = int((value >> 16) & 0xFF);
        g = int((value >> 8) & 0xFF);
        b = int(value & 0xFF);
        break;
    case 8:
        // In the 8-digit form alpha leads, as AARRGGBB.
        a = int((value >> 24) & 0xFF);
        r = int((value >> 16) & 0xFF);
        g = int((value >> 8) & 0xFF);
        b = int(value & 0xFF);
        break;
    default:
        break;
    }
    return QColor::fromRgbF(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}
