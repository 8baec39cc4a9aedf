#pragma once

#include <QHashFunctions>
#include <QString>

// The kind of a style: decides the prompt template, the fal model, the Together output format and
// whether the OpenAI route may be taken.
enum class PatternType {
    plain,
    tarot,
    fashion,
    anime,
    pixar,
    logo,
    gta,
    tattoo,
    comic,
    watercolor,
    cinema,
    albumcover,
    actionfigure,
    doll,
    funko,
    lego,
    invite,
    emoji,
};

inline size_t qHash(PatternType type, size_t seed = 0) noexcept
{
    return ::qHash(int(type), seed);
}

// One style of the catalogue.
struct Pattern
{
    QString fileName; // base name of the style's picture among the image resources
    QString fileExtension; // "png", "jpg" or "jpeg"
    QString name; // display name, after the localisation lookup
    PatternType patternType = PatternType::plain;

    QString resourceName() const { return fileName + QLatin1Char('.') + fileExtension; }

    bool operator==(const Pattern &) const = default;
};
