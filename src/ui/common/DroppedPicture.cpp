#include "ui/common/DroppedPicture.h"

#include "engine/StyleCatalogue.h"
#include "platform/PhotoLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <optional>

namespace DroppedPicture {

namespace {

Error refusal(ErrorCode code, const QString &reason)
{
    return Error(QString::fromLatin1(kErrorDomain), code, reason);
}

// Line breaks and tabs are text; other controls, and the marks that turn text around, are not.
bool isPlainPrompt(const QString &prompt)
{
    if (prompt.trimmed().isEmpty() || prompt.size() > kMaximumPromptLength || !prompt.isValidUtf16())
        return false;
    for (const QChar c : prompt) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t')
            continue;
        if (c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            return false;
    }
    return true;
}

// The carousel position of a style by its display or kind name, exactly as a save writes it.
std::optional<int> stylePosition(const QString &style)
{
    for (int position = 0; position < StyleCatalogue::kCount; ++position) {
        const Pattern pattern = StyleCatalogue::patternAt(position);
        if (style == pattern.name || style == StyleCatalogue::kindName(pattern))
            return position;
    }
    return std::nullopt;
}

} // namespace

Result<Reuse> fromPng(const QByteArray &bytes)
{
    if (bytes.size() > kMaximumBytes)
        return refusal(TooLarge, QStringLiteral("The file is too large."));
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return refusal(NotPng, QStringLiteral("The file is not a PNG picture."));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The text fields come with the header; the picture itself is never decoded.
    QImageReader reader(&buffer, "png");
    if (!reader.canRead())
        return refusal(NotPng, QStringLiteral("The file is not a PNG picture."));
    const auto field = [&reader](const char *key) { return reader.text(QString::fromLatin1(key)); };
    if (field(PhotoLibrary::kSoftwareKey) != QStringLiteral("Pixovera"))
        return refusal(NotPixovera, QStringLiteral("The picture was not saved by Pixovera."));
    const QString prompt = field(PhotoLibrary::kPromptKey);
    const std::optional<int> style = stylePosition(field(PhotoLibrary::kStyleKey));
    if (!isPlainPrompt(prompt) || !style)
        return refusal(UnusableFields, QStringLiteral("The picture's prompt or style cannot be used."));
    return Reuse{prompt, *style};
}

Result<Reuse> fromFile(const QString &path)
{
    // Only a regular file: a pipe or a device could keep the window waiting forever.
    const QFileInfo info(path);
    if (!info.isFile())
        return refusal(NotReadable, QStringLiteral("The file cannot be read."));
    if (info.size() > kMaximumBytes)
        return refusal(TooLarge, QStringLiteral("The file is too large."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(NotReadable, file.errorString());
    // A file that grew since it was measured is still read no further than the bound.
    const QByteArray bytes = file.read(kMaximumBytes + 1);
    return fromPng(bytes);
}

} // namespace DroppedPicture
