#pragma once

#include "engine/Pattern.h"
#include "engine/PictureShape.h"

#include <QString>
#include <QUrl>

#include <optional>

enum class GenerationType { local, generated };

// The coordinator's state of the last request; canceled is the idle start value.
enum class GeneratorStatus { success, loading, failed, canceled, contentWarning };

enum class GeneratorMode { generation, improve };

// One picture on the generator screen and what produced it.
struct Generation
{
    Pattern pattern;
    QString prompt; // as the user wrote it, or the default prompt; never the styled prompt
    std::optional<QUrl> imageUrl; // present exactly when generated
    GenerationType generationType = GenerationType::local;
    std::optional<QString> imageName; // present exactly when local
    std::optional<QString> model; // "togetherai", "falai" or "openai"; absent for a sample
    PictureShape shape = PictureShape::square;
    bool shared = true; // false: kept in the library only, never sent to the feed

    bool operator==(const Generation &) const = default;

    // The sample a new coordinator holds.
    static Generation defaultSample();
};
