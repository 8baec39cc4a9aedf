#include "FuzzSupport.h"

#include "engine/PromptSanitizer.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// A typed prompt: what is sent is only kept characters, trimmed, single spaces, and sanitising it
// again changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sanitized = PromptSanitizer::sanitize(FuzzSupport::text(data, size));
    for (const QChar c : sanitized)
        FuzzSupport::check(PromptSanitizer::isKept(c.unicode()));
    FuzzSupport::check(sanitized == sanitized.trimmed() && !sanitized.contains(QStringLiteral("  ")));
    FuzzSupport::check(PromptSanitizer::sanitize(sanitized) == sanitized);
    return 0;
}
