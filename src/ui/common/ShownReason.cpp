/*
 * Flattens outside text for one line: it keeps 200 characters, turns control and format characters
 * into spaces, and appends an ellipsis when the text was cut.
 */
#include "ui/common/ShownReason.h"

namespace {

constexpr qsizetype kReasonLength = 200;

} // namespace

QString shownReason(const QString &reason)
{
    QString text;
    for (const QChar c : reason.left(kReasonLength))
        text += c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ? QLatin1Char(' ') : c;
    if (reason.size() > kReasonLength)
        text += QStringLiteral("…");
    // simplified() collapses the spaces left by removed line breaks and trims both ends.
    return text.simplified();
}
