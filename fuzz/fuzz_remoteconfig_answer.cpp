/*
 * Runs the Remote Config fetch reader on raw bytes, and describes any failure so that path runs
 * too.
 */
#include "platform/firebase/RemoteConfigClient.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto parsed = RemoteConfigClient::parseFetchAnswer(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!parsed)
        (void)parsed.error().describe();
    return 0;
}
