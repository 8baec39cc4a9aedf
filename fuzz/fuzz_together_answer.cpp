/*
 * Reads one input as the Together route's JSON answer; any image URL it yields must be valid and
 * use http or https.
 */
#include "FuzzSupport.h"

#include "engine/TogetherRoute.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto url = TogetherRoute::imageUrl(FuzzSupport::json(FuzzSupport::bytes(data, size)));
    FuzzSupport::check(!url || (url->isValid() && (url->scheme() == QLatin1String("https") || url->scheme() == QLatin1String("http"))));
    return 0;
}
