/*
 * Serves the bundled sample pictures. A prompt that equals one of the six sample prompts exactly
 * is mapped to that sample's picture prefix joined to the style's file name. samplePrompts lists
 * the same prompts in table order.
 */
#include "engine/SampleGenerator.h"

#include <QStringList>

namespace {

struct Sample
{
    const char *prompt;
    const char *picturePrefix;
};

constexpr Sample kSamples[] = {
    {"An oil painting of cliffs in Positano by the ocean", "oilpainting"},
    {"Van Gogh's Starry Night", "vangogh"},
    {"Cyberpunk Tokyo", "tokyo"},
    {"Ancient Roman street", "ancientrome"},
    {"Ship fighting against raging sea", "shipsea"},
    {"Beautiful bird flying in a flower garden", "birdgarden"},
};

} // namespace

Generation SampleGenerator::sampleGeneration(const QString &prompt, const Pattern &pattern)
{
    QString picture = QStringLiteral("oilpainting_spiral.png");
    for (const Sample &sample : kSamples) {
        // The match is on the whole string and is case-sensitive. For example, "Cyberpunk Tokyo"
        // in the GTA style (file name "gta") gives "tokyo_gta.png", while "cyberpunk tokyo" keeps
        // the spiral fallback.
        if (prompt == QString::fromUtf8(sample.prompt)) {
            picture = QString::fromLatin1(sample.picturePrefix) + QLatin1Char('_') + pattern.fileName.toLower()
                      + QStringLiteral(".png");
            break;
        }
    }
    return Generation{pattern, prompt, std::nullopt, GenerationType::local, picture, std::nullopt};
}

QStringList SampleGenerator::samplePrompts()
{
    QStringList prompts;
    for (const Sample &sample : kSamples)
        prompts.append(QString::fromUtf8(sample.prompt));
    return prompts;
}
