#pragma once

#include "engine/Pattern.h"

#include <QList>

#include <optional>

// The 18 compiled-in styles in carousel order and the pure operations over them.
namespace StyleCatalogue {

inline constexpr int kCount = 18;

// The entry at a carousel position (0 to 17), display name looked up.
Pattern patternAt(int position);
QList<Pattern> allPatterns();

// The fixed English name of the kind ("Normal", "Album Art"), never localised.
QString kindName(const Pattern &pattern);
QString kindName(PatternType type);

// Prefix + prompt + suffix of the FLUX routes.
QString styledPrompt(PatternType type, const QString &prompt);
// The OpenAI prefix + prompt for logo and invite; the prompt unchanged otherwise.
QString openAIPrompt(PatternType type, const QString &prompt);

// The fal model of a kind; for plain it reads remote shouldUseBetterModelForNormalGenerations.
QString falModel(PatternType type);
QString togetherOutputFormat(PatternType type);
// Whether the OpenAI route may draw this kind.
bool canUseOpenAI(PatternType type);

// The style of a feed document from its stored display name and nsfw flag.
std::optional<Pattern> patternForFeed(const QString &text, std::optional<bool> nsfw);

// The kind named by a kind name or display name (case-insensitive) or a carousel position; for the
// command line.
std::optional<int> positionForName(const QString &nameOrPosition);

} // namespace StyleCatalogue
