#include "FuzzSupport.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "engine/ContentModerator.h"

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

// Every refusal writes the store: keep it in memory where the machine has a RAM disk.
Preferences &preferences()
{
    static QTemporaryDir directory(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/pixovera-fuzz-XXXXXX")
                                                                              : QDir::tempPath() + QStringLiteral("/pixovera-fuzz-XXXXXX"));
    static Preferences store(directory.filePath(QStringLiteral("preferences.ini")));
    return store;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The settings store keeps caches across writes, so libFuzzer would run a leak scan after nearly
    // every input (thirty times slower). Runs with the scan on found no leak; it stays off here.
    static std::vector<char *> arguments(*argv, *argv + *argc);
    static char noLeakScan[] = "-detect_leaks=0";
    arguments.insert(arguments.begin() + 1, noLeakScan);
    arguments.push_back(nullptr);
    *argc = int(arguments.size() - 1);
    *argv = arguments.data();
    FuzzSupport::start(argc, argv);
    return 0;
}

// The first byte sets how many warnings were shown before (0 to 3); the rest is the prompt.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString prompt = FuzzSupport::text(data + 1, size - 1);
    const qint64 shown = data[0] % 4;
    Preferences &store = preferences();
    if (store.integer(PreferenceKeys::contentWarningShownCount) != shown)
        store.setInteger(PreferenceKeys::contentWarningShownCount, shown);

    for (const QString &word : ContentModerator::words(prompt))
        FuzzSupport::check(!word.isEmpty() && ContentModerator::words(word) == QStringList{word});
    const bool expected = ContentModerator::matchesAny(prompt, ContentModerator::violentTerms())
                          || (shown < 2 && ContentModerator::matchesAny(prompt, ContentModerator::sexualTerms()));
    FuzzSupport::check(ContentModerator::isFlagged(prompt, store) == expected);
    FuzzSupport::check(store.integer(PreferenceKeys::contentWarningShownCount) == shown + (expected ? 1 : 0));
    return 0;
}
