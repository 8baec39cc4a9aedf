#include "FuzzSupport.h"

#include "platform/Base64.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// Base64 of a service answer decoded in pieces: whatever the piece length (the first byte chooses
// it), the outcome is that of Qt's strict decoder on the whole text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype pieceLength = 4 * (1 + data[0] % 8);
    const QByteArray text = FuzzSupport::bytes(data + 1, size - 1);
    auto whole = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    const auto pieces = Base64::decodeStrict(text, pieceLength);
    FuzzSupport::check(pieces.has_value() == bool(whole));
    FuzzSupport::check(!pieces || *pieces == whole.decoded);
    return 0;
}
