/*
 * Times searches of a picture library as a person types, over 10,000 generated pictures. library()
 * makes one library for all the benchmarks, filling it on first use unless it already holds enough
 * pictures. search() times one query per iteration, optionally starting after the last entry of a
 * first page, and reports how many pictures the last page held.
 */
#include "BenchMain.h"

#include "feed/PictureLibrary.h"

#include <QDir>
#include <QRandomGenerator>

// Searching the library as a person types, over 10,000 pictures: a page of the newest matches for a
// common word, a rare one, a single letter, a style with a word, and the next page of a common word.
// The library is on the disk the benchmark runs from and is made once (build-bench/bench-library).

namespace {

constexpr int kPictures = 10000;

// Read with fromUtf8, so the accented word and the emoji keep their characters; each prompt draws
// six words, repeats allowed.
const char *const kWords[] = {"dragon", "castle", "sunset", "forest", "ocean", "robot", "cat", "city", "mountain", "flower",
                              "portrait", "night", "river", "garden", "spaceship", "café", "lighthouse", "winter", "desert",
                              "storm", "village", "neon", "temple", "bridge", "island", "market", "train", "owl", "fox",
                              "cloud", "🐉", "piano", "library", "volcano", "harbour", "festival"};
const char *const kStyles[] = {"Normal", "Logo", "Watercolor", "Anime", "Oil Painting", "Pixel Art", "Tarot", "Lego"};

PictureLibrary &library()
{
    static PictureLibrary library(QDir::currentPath() + QStringLiteral("/bench-library"));
    // The lambda runs once, on the first call; a library that already holds kPictures or more is
    // used as it is, and the result of adding is not acted on.
    static const bool seeded = [] {
        if (library.count().value() >= kPictures)
            return true;
        // A fixed seed gives the same prompts and styles each time the library is made.
        QRandomGenerator random(7);
        QList<LibraryEntry> entries;
        const QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        for (int i = 0; i < kPictures; ++i) {
            LibraryEntry entry;
            QStringList words;
            for (int w = 0; w < 6; ++w)
                words.append(QString::fromUtf8(kWords[random.bounded(int(std::size(kWords)))]));
            // One picture in a thousand has a rare word.
            if (i % 1000 == 0)
                words.append(QStringLiteral("zeppelin"));
            entry.prompt = words.join(QLatin1Char(' '));
            entry.style = QString::fromLatin1(kStyles[random.bounded(int(std::size(kStyles)))]);
            // Pictures are 600 s apart: picture 0 at the start time, picture 9,999 at 5,999,400 s
            // later.
            entry.createdAt = start.addSecs(qint64(i) * 600);
            entries.append(entry);
        }
        return library.addRecords(entries).ok();
    }();
    (void)seeded;
    return library;
}

void search(benchmark::State &state, LibraryQuery query, bool secondPage)
{
    PictureLibrary &pictures = library();
    if (secondPage) {
        const auto first = pictures.list(query);
        if (!first || first.value().isEmpty()) {
            state.SkipWithError("no first page");
            return;
        }
        // The timed query gets the creation time and id of the first page's last entry, both taken
        // once before timing starts.
        query.before = std::pair{first.value().last().createdAt, first.value().last().id};
    }
    qsizetype found = 0;
    for (auto _ : state) {
        const auto page = pictures.list(query);
        // -1 marks a failed list, so it cannot be mistaken for an empty page.
        found = page ? page.value().size() : -1;
        benchmark::DoNotOptimize(found);
    }
    // Only the last iteration's count is reported.
    state.counters["found"] = double(found);
}

LibraryQuery typed(const char *text, const char *style = "")
{
    LibraryQuery query;
    query.search = QString::fromUtf8(text);
    query.style = QString::fromUtf8(style);
    return query;
}

} // namespace

BENCHMARK_CAPTURE(search, newest, typed(""), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, common_word, typed("dragon"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, common_prefix, typed("dra"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, one_letter, typed("c"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, two_words, typed("dragon castle"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, rare_word, typed("zeppelin"), false)->Unit(benchmark::kMillisecond);
// Combines a style filter with a word.
BENCHMARK_CAPTURE(search, style_and_word, typed("sunset", "Watercolor"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, common_word_next_page, typed("dragon"), true)->Unit(benchmark::kMillisecond);

PIXOVERA_BENCHMARK_MAIN()
