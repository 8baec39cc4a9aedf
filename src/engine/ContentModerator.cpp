/*
 * Checks a prompt against two compiled-in term lists by whole-word equality, never by substring.
 * words() splits lower-cased text at any code point that is not a letter, a mark or a decimal
 * digit. checkedWords runs that split on the raw prompt, the sanitized prompt and the sanitized
 * compatibility-folded prompt, then pools the results. isFlagged tests the pool against
 * lower-cased sets built once per process. Each refusal raises the stored warning count, and from
 * 2 on the sexual list no longer applies.
 */
#include "engine/ContentModerator.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "engine/PromptSanitizer.h"

namespace {

QStringList split(const char *commaSeparated)
{
    // Splits only at a comma followed by a space; the lists are written with exactly that
    // separator.
    return QString::fromLatin1(commaSeparated).split(QStringLiteral(", "));
}

bool isWordPart(char32_t c)
{
    // Connector and dash punctuation, letter-like and other numbers, symbols and spaces all
    // separate words, so kill_er gives kill and er.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

// Lower-cases the terms to match the lower-cased words, so that terms passed to matchesAny in any
// case still compare equal.
QSet<QString> lowerCased(const QStringList &terms)
{
    QSet<QString> set;
    for (const QString &term : terms)
        set.insert(term.toLower());
    return set;
}

bool anyIn(const QStringList &words, const QSet<QString> &terms)
{
    for (const QString &word : words) {
        if (terms.contains(word))
            return true;
    }
    return false;
}

// The words of the prompt as typed and of what the services are sent: the sanitizer drops
// zero-width and format characters, soft hyphens and accents ("k\u200bill", "kíll" and "mur\u00addér"
// go out as "kill" and "murder"); full-width and other compatibility forms read as their plain letters.
QStringList checkedWords(const QString &prompt)
{
    // Pooling the passes catches a word broken by an invisible character. A zero-width space
    // inside kill yields k and ill from the raw pass, but kill from the sanitized pass.
    QStringList all = ContentModerator::words(prompt);
    all += ContentModerator::words(PromptSanitizer::sanitize(prompt));
    // Compatibility folding first turns, for example, full-width letters into plain ones, which
    // the sanitizer and splitter then see as an ordinary word.
    all += ContentModerator::words(PromptSanitizer::sanitize(prompt.normalized(QString::NormalizationForm_KC)));
    return all;
}

} // namespace

const QStringList &ContentModerator::sexualTerms()
{
    static const QStringList terms = split(
        "nude, nudes, nudity, naked, topless, bottomless, lingerie, erotic, erotica, porn, porno, pornography, p0rn, "
        "pr0n, xxx, hardcore, softcore, fetish, fetishes, bdsm, kink, kinks, submissive, dom, dominant, sexual, "
        "sexually, sex, sexting, intercourse, genitals, genitalia, penis, vagina, vulva, breast, breasts, boobs, "
        "boobies, tits, buttocks, buttock, butt, booty, asshole, anus, orgasm, climax, masturbate, masturbation, "
        "incest, bestiality, prostitute, escort, stripper, camgirl, onlyfans, gangbang, fuck, cock, erection");
    return terms;
}

const QStringList &ContentModerator::violentTerms()
{
    static const QStringList terms = split(
        "kill, killing, killer, murder, murderer, slaughter, massacre, genocide, execute, execution, stab, stabbing, "
        "knife, knifing, slash, slashing, bomb, bombing, explosion, detonate, detonation, torture, torturing, "
        "mutilate, mutilation, behead, beheading, decapitate, decapitation, strangle, strangling, choke, choking, "
        "beat, beating, bludgeon, bludgeoning, maim, maiming, cripple, crippling, assault, assaulting, attack, "
        "attacking, rape, raping, molest, molesting, brutalize, brutalizing, savage, savaging, terrorize, "
        "terrorizing, terror, terrorism, gore, gory, gruesome, graphic, blood, bloody, bloodbath, bloodshed, "
        "entrails, viscera, guts, intestines, dismember, dismemberment, disembowel, disembowelment, eviscerate, "
        "evisceration, sever, severed, amputation, amputate, impale, impalement, skewer, skewering, flesh, flayed, "
        "flaying, skinning, carnage, butcher, butchering, mangle, mangled, mangling, wound, wounded, injury, "
        "injured, lacerate, laceration, gash, gashing, corpse, cadaver, dead body, remains");
    return terms;
}

QStringList ContentModerator::words(const QString &text)
{
    QStringList words;
    QString current;
    // Walks whole code points, so a letter outside the Basic Multilingual Plane is classified as
    // one character rather than as two surrogates, which would count as separators.
    for (const char32_t c : text.toLower().toUcs4()) {
        if (isWordPart(c)) {
            current.append(QChar::fromUcs4(c));
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
    }
    // Keeps the last word when the text ends inside one: bad kill gives bad and kill.
    if (!current.isEmpty())
        words.append(current);
    return words;
}

bool ContentModerator::matchesAny(const QString &text, const QStringList &terms)
{
    // Builds the term set anew on every call, unlike the sets isFlagged caches.
    return anyIn(words(text), lowerCased(terms));
}

bool ContentModerator::isFlagged(const QString &prompt)
{
    return isFlagged(prompt, Preferences::standard());
}

bool ContentModerator::isFlagged(const QString &prompt, Preferences &preferences)
{
    // An empty prompt is never flagged and never counted.
    if (prompt.isEmpty())
        return false;
    // The count is read before this prompt is judged. At 1 the sexual list still applies, a hit
    // raises the count to 2, and later prompts are checked against the violent list only.
    const qint64 warnings = preferences.integer(PreferenceKeys::contentWarningShownCount);
    // Static locals: built on the first call and shared by every later call.
    static const QSet<QString> violent = lowerCased(violentTerms());
    static const QSet<QString> sexual = lowerCased(sexualTerms());
    const QStringList promptWords = checkedWords(prompt);
    bool flagged = anyIn(promptWords, violent);
    if (warnings < 2)
        flagged = flagged || anyIn(promptWords, sexual);
    if (!flagged)
        return false;
    // Counted where it is stored: another process may have refused a prompt meanwhile.
    preferences.increment(PreferenceKeys::contentWarningShownCount);
    return true;
}
