#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Preferences;

// The local prompt check: whole words from a list of sexual terms and a list of violent terms. The
// sexual list applies only while fewer than two prompts have been flagged on this installation.
// Main thread only (it reads and writes the preferences store).
class ContentModerator final
{
public:
    // The compiled-in lists, lower case, in their order.
    static const QStringList &sexualTerms();
    static const QStringList &violentTerms();

    // Whether the prompt is refused; a refusal adds 1 to contentWarningShownCount. The words are
    // checked as typed and as they are sent (sanitized, compatibility forms folded).
    static bool isFlagged(const QString &prompt);
    static bool isFlagged(const QString &prompt, Preferences &preferences);

    // Whether any term of the list is one of the text's words.
    static bool matchesAny(const QString &text, const QStringList &terms);

    // The lower-cased text split at every code point that is not a letter, a mark or a decimal digit
    // of any script, empty pieces dropped.
    static QStringList words(const QString &text);
};
