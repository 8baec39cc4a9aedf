#include "FuzzSupport.h"

#include "engine/FluxGenerator.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto url = FluxGenerator::togetherImageUrl(FuzzSupport::json(FuzzSupport::bytes(data, size)));
    FuzzSupport::check(!url || url->isValid());
    return 0;
}
