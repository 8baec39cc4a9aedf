/*
 * Reads, writes and applies a window's saved place. Reading rejects files over the byte limit and
 * any field that is missing, of the wrong type, fractional or out of range, and yields nothing
 * instead. Restoring accepts the place only if a present screen holds a point near the title bar,
 * then clamps the size. Writing goes through AtomicFile with owner-only permissions.
 */
#include "platform/widgets/WindowGeometry.h"

#include "platform/AtomicFile.h"
#include "platform/OwnerOnly.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Coordinates beyond any real desktop's reach; a larger value is a damaged or hostile file.
constexpr int kCoordinateLimit = 100000;
// Width and height must lie between 1 and this.
constexpr int kSideLimit = 32768;
// How far below the window's top edge a title bar can be grabbed.
constexpr int kTitleBarDepth = 20;

// JSON numbers are doubles: a missing value or a non-number fails, and so do 12.5, 1e6 for a
// coordinate, infinities and NaN (its self-comparison is false).
std::optional<int> boundedInt(const QJsonObject &object, const QString &key, int low, int high)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < low || number > high || number != double(qint64(number)))
        return std::nullopt;
    return int(number);
}

// The first screen in Qt's list whose available area contains the point; null when none does.
const QScreen *screenHolding(QPoint point)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.cbegin(), screens.cend(),
                                    [point](const QScreen *screen) { return screen->availableGeometry().contains(point); });
    return found == screens.cend() ? nullptr : *found;
}

} // namespace

std::optional<WindowGeometry> WindowGeometry::read(const QString &path)
{
    QFile file(path);
    // The size is checked before reading, and at most one byte over the limit is read, so a file
    // that has grown since is still caught.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(kMaximumFileBytes + 1);
    if (bytes.size() > kMaximumFileBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto x = boundedInt(object, QStringLiteral("x"), -kCoordinateLimit, kCoordinateLimit);
    const auto y = boundedInt(object, QStringLiteral("y"), -kCoordinateLimit, kCoordinateLimit);
    const auto width = boundedInt(object, QStringLiteral("width"), 1, kSideLimit);
    const auto height = boundedInt(object, QStringLiteral("height"), 1, kSideLimit);
    const QJsonValue maximized = object.value(QStringLiteral("maximized"));
    // "maximized" may be absent, which reads as false, but when present it must be a boolean.
    if (!x || !y || !width || !height || !(maximized.isBool() || maximized.isUndefined()))
        return std::nullopt;
    return WindowGeometry{QRect(*x, *y, *width, *height), maximized.toBool(false)};
}

WindowGeometry WindowGeometry::of(const QWidget *window)
{
    // normalGeometry is the restored place, so a maximised window keeps the size it returns to.
    return {window->normalGeometry(), window->isMaximized() || (window->windowState() & Qt::WindowMaximized) != 0};
}

Status WindowGeometry::write(const QString &path) const
{
    const QJsonObject object{{QStringLiteral("x"), normal.x()},
                             {QStringLiteral("y"), normal.y()},
                             {QStringLiteral("width"), normal.width()},
                             {QStringLiteral("height"), normal.height()},
                             {QStringLiteral("maximized"), maximized}};
    return AtomicFile::save(path, QJsonDocument(object).toJson(QJsonDocument::Compact), OwnerOnly::kFile);
}

bool WindowGeometry::restore(QWidget *window, const QString &path, QSize minimum)
{
    const std::optional<WindowGeometry> stored = read(path);
    if (!stored)
        return false;
    const QRect place = stored->normal;
    // The probe is the horizontal centre, 20 pixels below the top or half the height if less:
    // (100,50,800,600) probes (499,70).
    const QScreen *screen = screenHolding(QPoint(place.center().x(), place.top() + std::min(kTitleBarDepth, place.height() / 2)));
    if (!screen)
        return false;
    const QRect available = screen->availableGeometry();
    // The screen bounds first, then the minimum: 3000×2000 on a 1920×1040 area with minimum
    // 800×600 gives 1920×1040. The position is kept as stored.
    const QSize size = place.size().boundedTo(available.size()).expandedTo(minimum);
    window->setGeometry(QRect(place.topLeft(), size));
    if (stored->maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}
