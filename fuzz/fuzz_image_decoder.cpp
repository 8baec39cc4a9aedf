#include "FuzzSupport.h"

#include "platform/images/ImageDecoder.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// Picture bytes from a service or a download, decoded with the default limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ImageDecoder::Limits limits;
    if (const auto image = ImageDecoder::decode(FuzzSupport::bytes(data, size), limits))
        FuzzSupport::check(!image->isNull() && image->width() <= limits.maxSide && image->height() <= limits.maxSide);
    return 0;
}
