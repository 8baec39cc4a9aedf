#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

// The photo library on the desktop: the user's Pictures folder, subfolder Pixovera/
// ($PIXOVERA_PICTURES_DIR names another folder). Every save makes a new PNG file named after the
// local time ("Pixovera 2026-12-17 10.42.07.png", then " (2)", ...), never replacing a file, and
// carries the picture's prompt, style, shape, model and source address as PNG text fields.
class PhotoLibrary final
{
public:
    struct Metadata
    {
        QString prompt;
        QString style;
        QString model;
        QUrl source;
        QString shape = QString(); // "square", "portrait" or "landscape"
    };
    using Clock = std::function<QDateTime()>;

    static QString defaultFolder();

    explicit PhotoLibrary(QString folder = defaultFolder(), Clock clock = {});

    const QString &folder() const { return m_folder; }

    // Encodes and writes off the GUI thread. The saved file's path, or an error whose description is
    // a readable reason ("<folder> cannot be written: Permission denied"); a failed save leaves no file.
    QCoro::Task<Result<QString>> save(QImage image, Metadata metadata) const;

    static constexpr auto kErrorDomain = "PhotoLibrary";
    enum ErrorCode { EmptyPicture = 9101, FolderNotWritable = 9102, WriteFailed = 9103, EncodeFailed = 9104 };

    // The picture as a PNG file's bytes with the metadata in its text fields (and "Software" set to
    // "Pixovera"), as a save writes it.
    static Result<QByteArray> encode(QImage image, const Metadata &metadata);

    // The text fields' keys.
    static constexpr auto kPromptKey = "Prompt";
    static constexpr auto kStyleKey = "Style";
    static constexpr auto kModelKey = "Model";
    static constexpr auto kShapeKey = "Shape";
    static constexpr auto kSourceKey = "Source";
    static constexpr auto kSoftwareKey = "Software";

private:
    QString m_folder;
    Clock m_clock;
};
