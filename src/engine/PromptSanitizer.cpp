/*
 * Cleans a prompt in two passes. First, diacritics are folded by decomposing the text, dropping
 * the non-spacing marks and recomposing. Then every UTF-16 unit that is not on the kept list is
 * dropped and the white space is simplified.
 */
#include "engine/PromptSanitizer.h"

#include <QList>
#include <QStringView>

namespace PromptSanitizer {

bool isKept(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return true;
    static constexpr QStringView kPunctuation = u" .,!?:;'-_()[]{}";
    // The c < 0x80 test comes first, so a code point whose low 16 bits equal a punctuation mark is
    // never kept.
    return c < 0x80 && kPunctuation.contains(QChar(char16_t(c)));
}

QString foldDiacritics(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            folded.append(QChar::fromUcs4(c));
    }
    return folded.normalized(QString::NormalizationForm_C);
}

QString sanitize(const QString &prompt)
{
    // Only ASCII is kept (never half of a surrogate pair), and its only white space is " ".
    QString kept;
    for (const QChar c : foldDiacritics(prompt)) {
        if (isKept(c.unicode()))
            kept.append(c);
    }
    return kept.simplified();
}

} // namespace PromptSanitizer
