#include "platform/AccessKey.h"

#include "platform/Log.h"
#include "platform/Redaction.h"

namespace AccessKey {

bool hasControlCharacter(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

Secret cleaned(const QString &name, const QString &text)
{
    // The raw form as well: a service or a log line may quote it as it was given.
    Redaction::addSecret(Secret(text));
    const QString key = text.trimmed();
    if (hasControlCharacter(key)) {
        Log::line(QStringLiteral("access key %1 holds a control character; it is treated as unset").arg(name));
        return {};
    }
    Redaction::addSecret(Secret(key));
    return Secret(key);
}

} // namespace AccessKey
