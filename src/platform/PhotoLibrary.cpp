#include "platform/PhotoLibrary.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>
#include <QtConcurrent>

#include <QCoroFuture>

#include <filesystem>
#include <system_error>

namespace {

// Far more than anyone saves in one second; past it something is wrong with the folder.
constexpr int kMaxNameAttempts = 1000;

Error failure(PhotoLibrary::ErrorCode code, const QString &path, const QString &reason)
{
    return Error(QString::fromLatin1(PhotoLibrary::kErrorDomain), code,
                 QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason));
}

Status makeFolder(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return failure(PhotoLibrary::FolderNotWritable, folder, QString::fromLocal8Bit(error.message().c_str()));
    if (!QFileInfo(folder).isDir())
        return failure(PhotoLibrary::FolderNotWritable, folder, QStringLiteral("Not a directory"));
    return Done{};
}

// Claims a name no other file has, with O_EXCL: two saves in the same second, in this process or
// another, never pick the same file.
Result<QString> reserveName(const QString &folder, const QDateTime &time)
{
    const QString base = QStringLiteral("Pixovera ") + time.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const QString name = attempt == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(attempt);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        const QFileInfo taken(path);
        if (!taken.exists() && !taken.isSymLink())
            return failure(PhotoLibrary::FolderNotWritable, folder, file.errorString());
    }
    return failure(PhotoLibrary::FolderNotWritable, folder, QStringLiteral("No free file name"));
}

Result<QString> writePicture(const QString &folder, const QDateTime &time, QImage image, const PhotoLibrary::Metadata &metadata)
{
    if (image.isNull())
        return Error(QString::fromLatin1(PhotoLibrary::kErrorDomain), PhotoLibrary::EmptyPicture,
                     QStringLiteral("There is no picture to save."));
    Result<QByteArray> bytes = PhotoLibrary::encode(image, metadata);
    if (!bytes)
        return bytes.error();
    if (Status made = makeFolder(folder); !made)
        return made.error();
    Result<QString> path = reserveName(folder, time);
    if (!path)
        return path;

    // The reserved empty file is replaced in one step by the whole picture, or removed.
    const Status written = AtomicFile::save(path.value(), bytes.value());
    if (written)
        return path;
    QFile::remove(path.value());
    return failure(PhotoLibrary::WriteFailed, path.value(), written.error().describe());
}

} // namespace

Result<QByteArray> PhotoLibrary::encode(QImage image, const Metadata &metadata)
{
    // Texts go on the image, not the writer: the writer's own texts lose their line breaks.
    const auto addText = [&image](const char *key, const QString &value) {
        if (!value.isEmpty())
            image.setText(QString::fromLatin1(key), value);
    };
    addText(PhotoLibrary::kPromptKey, metadata.prompt);
    addText(PhotoLibrary::kStyleKey, metadata.style);
    addText(PhotoLibrary::kShapeKey, metadata.shape);
    addText(PhotoLibrary::kModelKey, metadata.model);
    addText(PhotoLibrary::kSourceKey, metadata.source.toString(QUrl::FullyEncoded));
    addText(PhotoLibrary::kSoftwareKey, QStringLiteral("Pixovera"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return Error(QString::fromLatin1(PhotoLibrary::kErrorDomain), PhotoLibrary::EncodeFailed,
                     QStringLiteral("The picture could not be encoded: %1").arg(writer.errorString()));
    return bytes;
}

QString PhotoLibrary::defaultFolder()
{
    const QString overridden = qEnvironmentVariable("PIXOVERA_PICTURES_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Pixovera");
}

PhotoLibrary::PhotoLibrary(QString folder, Clock clock)
    : m_folder(std::move(folder))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

QCoro::Task<Result<QString>> PhotoLibrary::save(QImage image, Metadata metadata) const
{
    // Everything the work needs is copied into it: nothing of this object is touched once it runs.
    QFuture<Result<QString>> written = QtConcurrent::run(writePicture, m_folder, m_clock(), std::move(image), std::move(metadata));
    Result<QString> result = co_await written;
    co_return result;
}
