#include "ui/onboarding/welcome/WelcomeSheetHexColor.h"

#include "ui/common/HexColor.h"

#include <QList>

namespace WelcomeSheetHexColor {

namespace {

// Counts Unicode code points rather than UTF-16 units, trimming every non-letter, non-digit from
// both ends: "#FF00AA" gives 6 and " #abc; " gives 3. Letters beyond hex digits still count, so
// "#GGG" also has length 3.
qsizetype strippedLength(QStringView text)
{
    const QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && !QChar::isLetterOrNumber(codePoints[begin]))
        ++begin;
    while (end > begin && !QChar::isLetterOrNumber(codePoints[end - 1]))
        --end;
    return end - begin;
}

} // namespace

bool hasColorLength(QStringView text)
{
    const qsizetype length = strippedLength(text);
    return length == 3 || length == 6 || length == 8;
}

QColor fromHex(QStringView text)
{
    // Any length other than 3, 6 or 8 stops here, so the shared helper only ever sees the lengths
    // it reads.
    if (!hasColorLength(text))
        return QColor::fromRgbF(1.0f / 255.0f, 1.0f / 255.0f, 0.0f, 1.0f / 255.0f);
    // The three named lengths read exactly as the shared helper reads them.
    return colorFromHex(text);
}

} // namespace WelcomeSheetHexColor
