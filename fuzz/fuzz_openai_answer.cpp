#include "FuzzSupport.h"

#include "engine/OpenAIRoute.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// The answer as the OpenAI route reads it: the base64 picture, then its decoding with the route's limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = OpenAIRoute::pictureBytes(FuzzSupport::json(FuzzSupport::bytes(data, size)));
    if (!bytes)
        return 0;
    const ImageDecoder::Limits limits = OpenAIRouteOptions().decoding;
    if (const auto image = ImageDecoder::decode(*bytes, limits))
        FuzzSupport::check(image->width() <= limits.maxSide && image->height() <= limits.maxSide);
    return 0;
}
