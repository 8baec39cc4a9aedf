/*
 * Supplies the bundled local sample a new coordinator shows, using the catalogue's first pattern,
 * with no URL and no model.
 */
#include "engine/Generation.h"

#include "engine/StyleCatalogue.h"

Generation Generation::defaultSample()
{
    return Generation{StyleCatalogue::patternAt(0),
                      QStringLiteral("An oil painting of cliffs in Positano by the ocean"),
                      std::nullopt,
                      GenerationType::local,
                      QStringLiteral("oilpainting_chatgpt.png"),
                      std::nullopt};
}
