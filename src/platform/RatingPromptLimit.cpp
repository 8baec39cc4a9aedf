/*
 * Enforces the rating prompt limit with display times kept in a small JSON file. The times are
 * stored as UTC ISO strings. Every query reads the file afresh, and counted() keeps only the
 * displays inside the window. recordDisplay checks the limit again, adds the current time, and
 * rewrites the whole file atomically with owner-only permissions. A failed write is logged and not
 * reported to the caller.
 */
#include "platform/RatingPromptLimit.h"

#include "platform/AtomicFile.h"
#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kDisplaysKey = QStringLiteral("displays");
// Only this much is read; a larger file is cut off, fails to parse and counts as empty.
constexpr qint64 kMaxFileBytes = 64 * 1024;

QList<QDateTime> readDisplays(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A damaged file counts as no displays: at worst the prompt comes once more.
    const QJsonArray entries = QJsonDocument::fromJson(file.read(kMaxFileBytes)).object().value(kDisplaysKey).toArray();
    QList<QDateTime> displays;
    for (const QJsonValue &entry : entries) {
        // A non-string or malformed entry parses as invalid and is skipped.
        const QDateTime time = QDateTime::fromString(entry.toString(), Qt::ISODateWithMs);
        if (time.isValid())
            displays.append(time.toUTC());
    }
    // Sorted so callers get displays oldest first.
    std::sort(displays.begin(), displays.end());
    return displays;
}

void writeDisplays(const QString &path, const QList<QDateTime> &displays)
{
    QJsonArray entries;
    for (const QDateTime &time : displays)
        entries.append(time.toUTC().toString(Qt::ISODateWithMs));
    const Status written = AtomicFile::save(path, QJsonDocument(QJsonObject{{kDisplaysKey, entries}}).toJson(QJsonDocument::Compact),
                                            OwnerOnly::kFile);
    if (!written)
        Log::line(QStringLiteral("Rating prompt display not recorded in %1: %2")
                      .arg(QDir::toNativeSeparators(path), written.error().describe()));
}

} // namespace

QString RatingPromptLimit::defaultFilePath()
{
    return DeploymentSettings::dataDirectoryPath() + QStringLiteral("/rating-prompt.json");
}

RatingPromptLimit::RatingPromptLimit(QString filePath, Clock clock)
    : m_filePath(std::move(filePath))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

QList<QDateTime> RatingPromptLimit::counted(const QDateTime &now) const
{
    // A display dated after now (the clock was set back) still counts.
    const QDateTime windowStart = now.toUTC().addDays(-kWindowDays);
    QList<QDateTime> displays = readDisplays(m_filePath);
    // The bound is exclusive: a display exactly 365 days before now no longer counts.
    displays.removeIf([&windowStart](const QDateTime &time) { return time <= windowStart; });
    return displays;
}

bool RatingPromptLimit::mayDisplay() const
{
    // The file is read on every call, so a window or process may record a display between this
    // check and recordDisplay, which checks again.
    return counted(m_clock()).size() < kMaxDisplays;
}

bool RatingPromptLimit::recordDisplay()
{
    // The clock may give local time; storing and comparing in UTC keeps the file's entries
    // comparable.
    const QDateTime now = m_clock().toUTC();
    QList<QDateTime> displays = counted(now);
    // With three displays already inside the window, nothing is written and false is returned.
    if (displays.size() >= kMaxDisplays)
        return false;
    displays.append(now);
    // Sorted again because a display dated after now (a clock set back) must stay after it.
    std::sort(displays.begin(), displays.end());
    // Not recorded means not counted: the display still goes ahead rather than failing the caller.
    writeDisplays(m_filePath, displays);
    return true;
}

QList<QDateTime> RatingPromptLimit::displays() const
{
    return counted(m_clock());
}
