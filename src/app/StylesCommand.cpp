/*
 * Lists each pattern of the style catalogue, one tab-separated line per pattern: its position in
 * the catalogue's order, its name, its kind name, and two values the catalogue derives from its
 * pattern type. Any argument is a usage error.
 */
#include "app/Commands.h"

#include "engine/StyleCatalogue.h"

namespace Commands {

QCoro::Task<int> styles(QStringList arguments)
{
    if (!arguments.isEmpty()) {
        printUsage(true);
        co_return Usage;
    }
    const QList<Pattern> patterns = StyleCatalogue::allPatterns();
    // The printed position is the index into allPatterns().
    for (int position = 0; position < patterns.size(); ++position) {
        const Pattern &pattern = patterns[position];
        print(QStringList{QString::number(position), pattern.name, StyleCatalogue::kindName(pattern),
                          StyleCatalogue::falModel(pattern.patternType),
                          StyleCatalogue::togetherOutputFormat(pattern.patternType)}
                  .join(QLatin1Char('\t')));
    }
    co_return Success;
}

} // namespace Commands
