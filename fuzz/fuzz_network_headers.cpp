#include "FuzzSupport.h"

#include "platform/net/NetworkHandler.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// The header fields of a record post, as text from remote configuration.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);
    if (const auto fields = NetworkHandler::parseHeaders(text))
        FuzzSupport::check(fields->isEmpty() || QJsonDocument::fromJson(text.toUtf8()).isObject());
    return 0;
}
