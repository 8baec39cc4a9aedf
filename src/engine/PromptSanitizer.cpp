#include "engine/PromptSanitizer.h"

#include <QRegularExpression>
#include <QStringView>

namespace PromptSanitizer {

bool isKept(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return true;
    static constexpr QStringView kPunctuation = u" .,!?:;'-_()[]{}";
    return c < 0x80 && kPunctuation.contains(QChar(char16_t(c)));
}

QString foldDiacritics(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        if (QChar::requiresSurrogates(c)) {
            folded.append(QChar(QChar::highSurrogate(c)));
            folded.append(QChar(QChar::lowSurrogate(c)));
        } else {
            folded.append(QChar(char16_t(c)));
        }
    }
    return folded.normalized(QString::NormalizationForm_C);
}

QString sanitize(const QString &prompt)
{
    QString kept;
    for (const char32_t c : foldDiacritics(prompt).toUcs4()) {
        if (isKept(c))
            kept.append(QChar(char16_t(c)));
    }
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return kept.trimmed().replace(whiteSpace, QStringLiteral(" "));
}

} // namespace PromptSanitizer
