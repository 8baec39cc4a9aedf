/*
 * Holds the 18 styles in one table in carousel order and answers every per-style question either
 * from that table or from a switch on the kind. It gives the Pattern at a position, the fixed kind
 * name, the FLUX and OpenAI prompt text, the fal model, the Together output format and whether
 * OpenAI may draw the style. Display names are passed through Localization::text each time a
 * Pattern is built and are never stored. Feed documents and command-line text are mapped back to
 * styles by name or by position.
 */
#include "engine/StyleCatalogue.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "platform/Localization.h"

#include <QtGlobal>

namespace StyleCatalogue {

namespace {

// One table row holds the text passed to the translation lookup, the kind, the picture's base name
// and extension, and the English kind name, which is never localised.
struct Entry
{
    const char *displayName;
    PatternType type;
    const char *fileName;
    const char *fileExtension;
    const char *kindName;
};

// Carousel order. Display names are looked up in the translations, except "GTA".
constexpr Entry kEntries[kCount] = {
    {QT_TRANSLATE_NOOP("Pixovera", "Normal"), PatternType::plain, "chatgpt", "jpg", "Normal"},
    {QT_TRANSLATE_NOOP("Pixovera", "Logo"), PatternType::logo, "logo", "png", "Logo"},
    {QT_TRANSLATE_NOOP("Pixovera", "Watercolor"), PatternType::watercolor, "watercolor", "jpg", "Watercolor"},
    {QT_TRANSLATE_NOOP("Pixovera", "Cartoon"), PatternType::pixar, "pixar", "jpeg", "Cartoon"},
    {QT_TRANSLATE_NOOP("Pixovera", "Cinema"), PatternType::cinema, "cinema", "jpeg", "Cinema"},
    {"GTA", PatternType::gta, "gta", "png", "GTA"},
    {QT_TRANSLATE_NOOP("Pixovera", "Tattoo"), PatternType::tattoo, "tattoo", "png", "Tattoo"},
    {QT_TRANSLATE_NOOP("Pixovera", "Tarot"), PatternType::tarot, "tarot", "jpeg", "Tarot"},
    {QT_TRANSLATE_NOOP("Pixovera", "Figure"), PatternType::actionfigure, "actionfigure", "png", "Figure"},
    {QT_TRANSLATE_NOOP("Pixovera", "Funko"), PatternType::funko, "funko", "jpeg", "Funko"},
    {QT_TRANSLATE_NOOP("Pixovera", "Emoji"), PatternType::emoji, "emoji", "png", "Emoji"},
    {QT_TRANSLATE_NOOP("Pixovera", "Invite"), PatternType::invite, "invite", "png", "Invite"},
    {QT_TRANSLATE_NOOP("Pixovera", "Ghibli"), PatternType::anime, "anime", "jpg", "Ghibli"},
    {QT_TRANSLATE_NOOP("Pixovera", "Fashion"), PatternType::fashion, "fashion", "jpg", "Fashion"},
    {QT_TRANSLATE_NOOP("Pixovera", "Comic"), PatternType::comic, "comic", "png", "Comic"},
    {QT_TRANSLATE_NOOP("Pixovera", "Doll"), PatternType::doll, "doll", "jpg", "Doll"},
    {QT_TRANSLATE_NOOP("Pixovera", "Album Art"), PatternType::albumcover, "albumart", "png", "Album Art"},
    {QT_TRANSLATE_NOOP("Pixovera", "Lego"), PatternType::lego, "lego", "png", "Lego"},
};

// A linear search over the 18 rows. Each PatternType enumerator appears in the table exactly once,
// so every declared kind finds its row before the unreachable end.
const Entry &entryOf(PatternType type)
{
    for (const Entry &entry : kEntries) {
        if (entry.type == type)
            return entry;
    }
    Q_UNREACHABLE();
}

QString displayName(const Entry &entry)
{
    if (entry.type == PatternType::gta)
        return QString::fromLatin1(entry.displayName);
    // QT_TRANSLATE_NOOP only marks the texts for extraction and leaves the English literal in the
    // table, so the translation is fetched here at run time; "GTA" is returned above as a literal.
    return Localization::text(entry.displayName);
}

// The two texts placed around the prompt. Either may be empty; for plain both are, so the prompt
// goes out unchanged.
struct Template
{
    const char *prefix;
    const char *suffix;
};

// Every space is part of the texts; prefix, prompt and suffix are joined with nothing between.
Template fluxTemplate(PatternType type)
{
    switch (type) {
    case PatternType::plain:
        return {"", ""};
    case PatternType::tarot:
        return {"create a tarot card of a ", ". just the card on off white background"};
    case PatternType::fashion:
        return {"androgynous black mannequin, front facing wearing ", " . Show long shot of full body."};
    case PatternType::anime:
        return {"Studio ghibli style anime of ", ".  use soft pastel colors, dreamy backgrounds and whimsical details."};
    case PatternType::pixar:
        return {"Pixar 3d style cartoon of ", ""};
    case PatternType::logo:
        return {"generate a high quality logo. ", ""};
    case PatternType::gta:
        return {"GTA video game art, ", ""};
    case PatternType::tattoo:
        return {"create a tattoo on an arm, ", ""};
    case PatternType::comic:
        return {"generate a comic book style art of ", ""};
    case PatternType::watercolor:
        return {"Amateur watercolor of ", ""};
    case PatternType::cinema:
        return {"Vintage cinema scene of ",
                ". 1960s style shot on Kodak Super 8 camera pronounced film grain subtle motion blur vintage color "
                "film slightly overexposed warm tones"};
    case PatternType::albumcover:
        return {"Create a professional album cover artwork. ",
                ". High quality, visually striking, suitable for music streaming platforms."};
    case PatternType::actionfigure:
        return {"Create a 90s plastic action figure blister pack with retro 3d print for a character. The "
                "character's description is ",
                ""};
    case PatternType::doll:
        return {"Create a plastic doll in a 90s Barbie doll box. The \"Barbie\" text should be in its classic style "
                "at the top of the box. The doll is full body in the center transparent casing. Include small "
                "accessories this doll would likely use. We will now describe the character to generate. ",
                " . Show the full box with neutral background."};
    case PatternType::funko:
        return {"Make a Funko pop collectible. ", " . Show full body on neutral background."};
    case PatternType::lego:
        return {"A Lego style action figure. ",
                " . Show full body on neutral background. Include accessories in the background wherever possible."};
    case PatternType::invite:
        return {"Create a simple and elegant invitation card. ", ""};
    case PatternType::emoji:
        return {"create a cute emoji of ", ". it should be on white background."};
    }
    Q_UNREACHABLE();
}

} // namespace

Pattern patternAt(int position)
{
    // An out-of-range position stops a debug build here. In a release build qBound clamps it
    // instead, so -1 gives Normal and 25 gives Lego.
    Q_ASSERT_X(position >= 0 && position < kCount, "StyleCatalogue::patternAt", "position out of range");
    const Entry &entry = kEntries[qBound(0, position, kCount - 1)];
    return Pattern{QString::fromLatin1(entry.fileName), QString::fromLatin1(entry.fileExtension), displayName(entry),
                   entry.type};
}

QList<Pattern> allPatterns()
{
    // The list is built through patternAt, so it follows kEntries order and every call looks the
    // display names up again.
    QList<Pattern> patterns;
    patterns.reserve(kCount);
    for (int position = 0; position < kCount; ++position)
        patterns.append(patternAt(position));
    return patterns;
}

QString kindName(PatternType type)
{
    // Returns fixed English text from the table whatever the display language; for example, pixar
    // gives "Cartoon" and anime gives "Ghibli".
    return QString::fromLatin1(entryOf(type).kindName);
}

QString kindName(const Pattern &pattern)
{
    return kindName(pattern.patternType);
}

QString styledPrompt(PatternType type, const QString &prompt)
{
    const Template parts = fluxTemplate(type);
    // For example, tarot with "cat" gives "create a tarot card of a cat. just the card on off
    // white background", and plain with "cat" gives "cat".
    return QString::fromUtf8(parts.prefix) + prompt + QString::fromUtf8(parts.suffix);
}

QString openAIPrompt(PatternType type, const QString &prompt)
{
    // Only logo and invite get a prefix, which are the same two kinds canUseOpenAI allows; every
    // other kind passes the prompt through unchanged.
    switch (type) {
    case PatternType::logo:
        return QStringLiteral("Generate a high quality logo. ") + prompt;
    case PatternType::invite:
        return QStringLiteral("Create a simple and elegant invitation card. ") + prompt;
    default:
        return prompt;
    }
}

QString falModel(PatternType type)
{
    switch (type) {
    case PatternType::plain:
        // Only plain depends on remote configuration, and the switch is read on each call rather
        // than kept here.
        return RemoteConfigManager::shared().boolValue(RemoteConfigKeys::shouldUseBetterModelForNormalGenerations)
                   ? QStringLiteral("fal-ai/z-image/turbo")
                   : QStringLiteral("fal-ai/flux-1/schnell");
    case PatternType::logo:
    case PatternType::actionfigure:
    case PatternType::doll:
    case PatternType::emoji:
        return QStringLiteral("fal-ai/flux-2/flash");
    case PatternType::tarot:
    case PatternType::albumcover:
        return QStringLiteral("fal-ai/z-image/turbo");
    case PatternType::invite:
        return QStringLiteral("fal-ai/gpt-image-1.5");
    // Every kind not named above (fashion, anime, pixar, gta, tattoo, comic, watercolor, cinema,
    // funko and lego) gets the schnell model.
    default:
        return QStringLiteral("fal-ai/flux-1/schnell");
    }
}

QString togetherOutputFormat(PatternType type)
{
    // Only logo and fashion get PNG; the other 16 kinds ask Together for JPEG.
    return type == PatternType::logo || type == PatternType::fashion ? QStringLiteral("png") : QStringLiteral("jpeg");
}

bool canUseOpenAI(PatternType type)
{
    return type == PatternType::logo || type == PatternType::invite;
}

std::optional<Pattern> patternForFeed(const QString &text, std::optional<bool> nsfw)
{
    // This is checked against the English literal before the table, so a stored "Normal" is
    // recognised in any language. The extension follows the nsfw flag, and a missing flag counts
    // as false.
    if (text == QStringLiteral("Normal")) {
        return Pattern{QStringLiteral("chatgpt"), nsfw.value_or(false) ? QStringLiteral("jpg") : QStringLiteral("png"),
                       displayName(kEntries[0]), PatternType::plain};
    }
    // Any other name is compared in full and case-sensitively with the display names as they are
    // looked up now. Text that matches none of them gives no style.
    for (const Pattern &pattern : allPatterns()) {
        if (pattern.name == text)
            return pattern;
    }
    return std::nullopt;
}

std::optional<int> positionForName(const QString &nameOrPosition)
{
    bool isNumber = false;
    const int position = nameOrPosition.toInt(&isNumber);
    // Text that parses as a number is taken only as a position, never as a name: "3" gives 3,
    // while "18" and "-1" give nothing.
    if (isNumber)
        return position >= 0 && position < kCount ? std::optional<int>(position) : std::nullopt;
    for (int index = 0; index < kCount; ++index) {
        const Entry &entry = kEntries[index];
        // Either the English kind name or the current display name may match, ignoring case, so
        // "album art" and "CARTOON" both resolve; the first matching row wins.
        if (nameOrPosition.compare(QLatin1String(entry.kindName), Qt::CaseInsensitive) == 0
            || nameOrPosition.compare(displayName(entry), Qt::CaseInsensitive) == 0)
            return index;
    }
    return std::nullopt;
}

} // namespace StyleCatalogue
