#include "platform/Base64.h"

#include <array>

namespace Base64 {

namespace {

constexpr quint8 kInvalid = 0xff;

constexpr std::array<quint8, 256> makeTable()
{
    std::array<quint8, 256> table{};
    table.fill(kInvalid);
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (quint8 value = 0; value < 64; ++value)
        table[quint8(alphabet[value])] = value;
    return table;
}

constexpr std::array<quint8, 256> kTable = makeTable();

} // namespace

std::optional<QByteArray> decodeStrict(QByteArrayView text)
{
    // One "=" or two at the very end, and then only in a text of whole groups of four; a missing
    // padding is fine, as it is for Qt.
    qsizetype length = text.size();
    if (text.endsWith('=')) {
        if (length % 4 != 0)
            return std::nullopt;
        --length;
        if (text.first(length).endsWith('='))
            --length;
    }
    const auto *input = reinterpret_cast<const quint8 *>(text.data());
    const qsizetype whole = length / 4;
    const qsizetype rest = length % 4;
    QByteArray decoded(whole * 3 + (rest > 1 ? rest - 1 : 0), Qt::Uninitialized);
    auto *output = reinterpret_cast<quint8 *>(decoded.data());
    for (qsizetype group = 0; group < whole; ++group, input += 4, output += 3) {
        const quint8 a = kTable[input[0]], b = kTable[input[1]], c = kTable[input[2]], d = kTable[input[3]];
        if ((a | b | c | d) & 0xc0) // kInvalid has the high bits set
            return std::nullopt;
        const quint32 bits = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | d;
        output[0] = quint8(bits >> 16);
        output[1] = quint8(bits >> 8);
        output[2] = quint8(bits);
    }
    // A last, short group: its leftover bits are dropped, as Qt does.
    quint32 bits = 0;
    for (qsizetype index = 0; index < rest; ++index) {
        const quint8 value = kTable[input[index]];
        if (value == kInvalid)
            return std::nullopt;
        bits = bits << 6 | value;
    }
    if (rest == 2) {
        output[0] = quint8(bits >> 4);
    } else if (rest == 3) {
        output[0] = quint8(bits >> 10);
        output[1] = quint8(bits >> 2);
    }
    return decoded;
}

} // namespace Base64
