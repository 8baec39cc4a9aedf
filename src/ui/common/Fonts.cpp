#include "ui/common/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <initializer_list>

namespace Fonts {

namespace {

// The faces standing in for the product's, first choice first; fontconfig knows what is installed,
// so nothing here reads font files.
const auto kSans = {"Inter"};
const auto kScript = {"Dancing Script", "DancingScript"};
const auto kHelvetica = {"Liberation Sans", "Arimo", "Inter"};
const char *const kEmoji = "Noto Color Emoji";
// Prompts come from everybody: Arabic script needs a face of its own, which none of the above has.
const auto kArabic = {"Amiri", "Noto Naskh Arabic", "Noto Sans Arabic"};

struct Faces
{
    QString sans, script, helvetica, emoji, arabic;
};

// Looked up among the installed families by name: QFontDatabase::hasFamily would first ask fontconfig
// to resolve each name as an alias, a font match of its own per name.
QString firstInstalled(const QStringList &installed, std::initializer_list<const char *> names, const QString &fallback)
{
    for (const char *name : names)
        if (installed.contains(QLatin1String(name), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    return fallback;
}

Faces resolve()
{
    Faces faces;
    const QStringList installed = QFontDatabase::families();
    const QString platform = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    faces.sans = firstInstalled(installed, kSans, platform);
    faces.script = firstInstalled(installed, kScript, faces.sans);
    faces.helvetica = firstInstalled(installed, kHelvetica, faces.sans);
    faces.emoji = firstInstalled(installed, {kEmoji}, QString());
    faces.arabic = firstInstalled(installed, kArabic, QString());
    return faces;
}

const Faces &faces()
{
    static const Faces resolved = resolve();
    return resolved;
}

// A font of a face with the colour emoji face behind it, so that emoji in a text are drawn in colour
// rather than by whatever monochrome face the fallback would find, and the Arabic face behind that. Only installed faces are listed:
// a missing first face must not hand the text to the emoji face.
QFont face(const QString &family, QFont::StyleHint hint)
{
    QStringList families{family};
    if (!faces().emoji.isEmpty())
        families.append(faces().emoji);
    if (!faces().arabic.isEmpty())
        families.append(faces().arabic);
    QFont font(family);
    font.setFamilies(families);
    font.setStyleHint(hint);
    return font;
}

} // namespace

void setPoints(QFont &font, qreal points)
{
    // Qt turns point sizes into pixels at the screen's logical DPI; the screens speak in pixels.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(points * 72.0 / dpi);
}

QFont system(qreal points, QFont::Weight weight, bool italic)
{
    QFont font = face(faces().sans, QFont::SansSerif);
    font.setWeight(weight);
    font.setItalic(italic);
    setPoints(font, points);
    return font;
}

QFont named(const QString &productName, qreal points)
{
    QFont font;
    if (productName == QLatin1String("SignPainter")) {
        font = face(faces().script, QFont::Cursive);
        font.setWeight(QFont::Bold);
    } else if (productName == QLatin1String("Avenir-Black")) {
        font = face(faces().sans, QFont::SansSerif);
        font.setWeight(QFont::Black);
    } else if (productName == QLatin1String("Avenir-Medium")) {
        font = face(faces().sans, QFont::SansSerif);
        font.setWeight(QFont::Medium);
    } else if (productName == QLatin1String("Helvetica-Bold")) {
        font = face(faces().helvetica, QFont::SansSerif);
        font.setWeight(QFont::Bold);
    } else {
        font = face(faces().sans, QFont::SansSerif);
    }
    setPoints(font, points);
    return font;
}

} // namespace Fonts
