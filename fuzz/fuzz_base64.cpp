#include "FuzzSupport.h"

#include "platform/Base64.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// Base64 of a service answer: the outcome is that of Qt's strict decoder on the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = FuzzSupport::bytes(data, size);
    auto qt = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    const auto ours = Base64::decodeStrict(text);
    FuzzSupport::check(ours.has_value() == bool(qt));
    FuzzSupport::check(!ours || *ours == qt.decoded);
    return 0;
}
