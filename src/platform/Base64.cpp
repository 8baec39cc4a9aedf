#include "platform/Base64.h"

#include <QtConcurrent>

#include <vector>

namespace Base64 {

namespace {

constexpr auto kStrict = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;

std::optional<QByteArray> decodeWhole(const QByteArray &text)
{
    auto decoded = QByteArray::fromBase64Encoding(text, kStrict);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

struct Piece
{
    QByteArray text; // a view into the whole text
    std::optional<QByteArray> decoded;
};

} // namespace

std::optional<QByteArray> decodeStrict(const QByteArray &text, qsizetype pieceLength)
{
    pieceLength = std::max<qsizetype>(4, pieceLength - pieceLength % 4);
    if (text.size() <= pieceLength)
        return decodeWhole(text);
    // Every piece but the last is whole groups of four without padding; then each piece decodes on
    // its own to exactly its share. A "=" before the last piece makes the whole text invalid, which
    // the whole decoder reports as it always does.
    const qsizetype lastStart = ((text.size() - 1) / pieceLength) * pieceLength;
    if (QByteArrayView(text).first(lastStart).contains('='))
        return decodeWhole(text);
    std::vector<Piece> pieces;
    for (qsizetype start = 0; start < text.size(); start += pieceLength)
        pieces.push_back({QByteArray::fromRawData(text.constData() + start, std::min(pieceLength, text.size() - start)), {}});
    QtConcurrent::blockingMap(pieces, [](Piece &piece) { piece.decoded = decodeWhole(piece.text); });
    QByteArray decoded;
    decoded.reserve(text.size() / 4 * 3 + 3);
    for (const Piece &piece : pieces) {
        if (!piece.decoded)
            return std::nullopt;
        decoded.append(*piece.decoded);
    }
    return decoded;
}

} // namespace Base64
