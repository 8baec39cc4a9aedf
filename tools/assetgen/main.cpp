// Draws every picture the application ships: style thumbnails, the samples of each sample prompt in
// each style, and the application's own art. Runs at build time on the offscreen platform; the same
// sources always draw the same pictures.
#include "BrandArt.h"
#include "Catalogue.h"
#include "ContactSheet.h"
#include "Filters.h"
#include "Scene.h"
#include "Subject.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <numeric>

namespace {

// Collects the generated files in one folder. Under a mutex, it keeps the names it wrote so that
// writeQrc can list them. save is called from several worker threads at once.
class Output final
{
public:
    explicit Output(const QString &directory) : m_directory(directory) {}

    // The name is resolved against the output folder, and the writer picks the format from the
    // file's suffix. A quality setting applies only to non-PNG files. On a failed write it prints
    // the writer's error and returns false without recording the name, so a file that failed never
    // appears in the resource list.
    bool save(const QString &name, const QImage &image, int quality = 88)
    {
        const QString path = m_directory.filePath(name);
        QImageWriter writer(path);
        // Qt's PNG writer takes its compression as 0..100 (a quality would override it).
        if (name.endsWith(QLatin1String(".png")))
            writer.setCompression(100);
        else
            writer.setQuality(quality);
        if (!writer.write(image)) {
            std::fprintf(stderr, "assetgen: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
            return false;
        }
        // The lock covers only the shared name list. The image write above runs unlocked, so
        // workers encode in parallel.
        QMutexLocker lock(&m_mutex);
        m_written.append(name);
        return true;
    }

    bool makeFolder(const QString &name) { return m_directory.mkpath(name); }

    // Call only after every save has returned, because this sorts and reads m_written without the
    // mutex. Sorting makes the list's order independent of which worker finished first. Each entry
    // aliases its name (e.g. "sizes/<stem>/360.jpg") under the /assets prefix to its path in the
    // output folder.
    bool writeQrc(const QString &qrcPath)
    {
        m_written.sort();
        QByteArray text = "<RCC>\n  <qresource prefix=\"/assets\">\n";
        for (const QString &name : std::as_const(m_written))
            text += "    <file alias=\"" + name.toUtf8() + "\">" + m_directory.filePath(name).toUtf8() + "</file>\n";
        text += "  </qresource>\n</RCC>\n";
        QSaveFile file(qrcPath);
        // QSaveFile replaces qrcPath only on commit. A failed open, a short write or a failed
        // commit leaves any earlier file at qrcPath as it was.
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    }

private:
    QDir m_directory;
    QMutex m_mutex;
    QStringList m_written;
};

// Smaller copies ("sizes/<name>/<width>.jpg") of pictures the window shows small or at its start, so
// that it decodes a few kilobytes instead of the whole picture, at the size it shows them without
// scaling: every style thumbnail at the largest carousel circle (96 points) at 1× and 2×, and the
// Normal style's samples (the window opens on Normal) at the width of the generator's picture on a
// phone (360 points, at 1× and 2×) and on a tablet (680). ImageAssets picks the narrowest that covers a
// size.
constexpr int kThumbnailVariants[] = {96, 192};
// 720 is the phone width at 2× (360 × 2).
constexpr int kSampleVariants[] = {360, 680, 720};
constexpr int kVariantQuality = 90;

// N is deduced from the array, so the loop sees its length. scaledToWidth keeps the aspect ratio.
// Every width is attempted even after a failure, and the result is false if the folder or any file
// failed.
template<size_t N>
bool saveVariants(Output &output, const QString &stem, const QImage &picture, const int (&widths)[N])
{
    bool ok = output.makeFolder(QStringLiteral("sizes/") + stem);
    for (const int width : widths) {
        const QImage smaller = picture.scaledToWidth(width, Qt::SmoothTransformation);
        // Putting save before "&& ok" makes it run even when an earlier width already failed.
        ok = output.save(QStringLiteral("sizes/%1/%2.jpg").arg(stem).arg(width), smaller, kVariantQuality) && ok;
    }
    return ok;
}

// Maps the crop rectangle, in the sample's pixel coordinates, onto a 300×300 opaque square. A crop
// that is not square is stretched to fit. The white fill gives the new image defined pixels before
// drawing.
QImage thumbnail(const QImage &sample, const QRectF &crop)
{
    QImage out(300, 300, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRectF(0, 0, 300, 300), sample, crop);
    return out;
}

// The application's icon in the freedesktop icon theme's layout under `root`: PNGs of the sizes desktops
// ask for and a scalable SVG, all drawn from the same paths.
bool writeIconTheme(const QString &root, const QString &name)
{
    // Stops at the first size that cannot be written. Each size goes to
    // hicolor/<n>x<n>/apps/<name>.png.
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    QDir dir(root);
    for (const int size : kSizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        const QString path = dir.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!dir.mkpath(folder) || !BrandArt::icon(size, false).save(path)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    const QString folder = QStringLiteral("hicolor/scalable/apps");
    const QString path = dir.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!dir.mkpath(folder)) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", qPrintable(dir.filePath(folder)));
        return false;
    }
    // The scalable icon is a 1024-unit square painted by the same paintIcon call as the PNGs.
    // Returning p.end() makes a failure to finish the SVG count as a failure.
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(1024, 1024));
    svg.setViewBox(QRect(0, 0, 1024, 1024));
    svg.setTitle(QStringLiteral("Pixovera"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    p.setRenderHint(QPainter::Antialiasing);
    BrandArt::paintIcon(p, false);
    return p.end();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the application's pictures."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("DIR"));
    const QCommandLineOption qrcOption(QStringLiteral("qrc"), QStringLiteral("Resource list to write."), QStringLiteral("FILE"));
    const QCommandLineOption sheetOption(QStringLiteral("contact-sheet"), QStringLiteral("Also write a contact sheet."),
                                         QStringLiteral("PNG"));
    const QCommandLineOption iconsOption(QStringLiteral("icons"), QStringLiteral("Write the icon theme's files under DIR."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption iconNameOption(QStringLiteral("icon-name"), QStringLiteral("The icon's name in the theme."),
                                            QStringLiteral("NAME"), QStringLiteral("pixovera"));
    parser.addOptions({outOption, qrcOption, sheetOption, iconsOption, iconNameOption});
    parser.process(app);
    // --icons on its own writes only the icon theme and exits with 0. Given together with --out,
    // the run goes on to draw the pictures.
    if (parser.isSet(iconsOption)) {
        if (!writeIconTheme(parser.value(iconsOption), parser.value(iconNameOption)))
            return 1;
        if (!parser.isSet(outOption))
            return 0;
    }
    // Exit code 2 marks a usage error; 1 marks a failure to create or write something.
    if (!parser.isSet(outOption)) {
        std::fprintf(stderr, "assetgen: --out DIR is required\n");
        return 2;
    }
    if (!QDir().mkpath(parser.value(outOption))) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", qPrintable(parser.value(outOption)));
        return 1;
    }
    Output output(parser.value(outOption));
    const bool wantSheet = parser.isSet(sheetOption);
    ContactSheet sheet;
    QMutex sheetMutex;
    bool ok = true;

    const auto scenes = Scene::all();
    const auto &styles = catalogue();
    // Indexed by style column. Each slot is filled by whichever worker draws the scene named by
    // that style's thumbnailScene.
    std::vector<QImage> thumbnails(styles.size());
    // Row numbers 0..scenes-1, one per blockingMap call. Each row selects one scene.
    std::vector<int> rows(scenes.size());
    std::iota(rows.begin(), rows.end(), 0);
    QImage sample;
    // Two tiles per scene at fixed positions: [row*2] from column 0 and [row*2+1] from column 12.
    // This keeps the tile order independent of worker timing.
    std::vector<QImage> tileSlots(scenes.size() * 2);
    // One scene per worker: each scene's pictures are painted once and shared by its styles.
    QtConcurrent::blockingMap(rows, [&](int row) {
        // Each worker builds its own Subject for its scene, so nothing about the subject is shared
        // between threads.
        Subject subject(*scenes[size_t(row)]);
        for (size_t column = 0; column < styles.size(); ++column) {
            const StyleArt &style = styles[column];
            const QImage picture = style.draw(subject);
            const QString stem = subject.scene().prefix() + QLatin1Char('_') + style.fileName;
            bool saved = output.save(stem + QStringLiteral(".jpg"), picture);
            // Only the first column gets the width variants.
            if (column == 0)
                saved = saveVariants(output, stem, picture, kSampleVariants) && saved;
            // The lock guards everything shared across workers below: ok, thumbnails, sample,
            // tileSlots and the sheet. The saves above stay outside it so workers write files
            // concurrently.
            QMutexLocker lock(&sheetMutex);
            ok = ok && saved;
            // If no scene's prefix equals the style's thumbnailScene, thumbnails[column] stays a
            // null QImage.
            if (style.thumbnailScene == subject.scene().prefix())
                thumbnails[column] = thumbnail(picture, style.thumbnailCrop);
            // sample.jpg is the first scene drawn in the first style.
            if (row == 0 && column == 0)
                sample = picture;
            if (column == 0 || column == 12)
                tileSlots[size_t(row) * 2 + (column ? 1 : 0)] = picture.scaled(256, 256, Qt::IgnoreAspectRatio,
                                                                               Qt::SmoothTransformation);
            if (wantSheet)
                sheet.addSample(row, int(column), picture);
        }
    });
    // Runs after blockingMap has returned, so every worker has finished filling thumbnails.
    for (size_t column = 0; column < styles.size(); ++column) {
        ok = ok && output.save(styles[column].fileName + QLatin1Char('.') + styles[column].extension, thumbnails[column], 92)
             && saveVariants(output, styles[column].fileName, thumbnails[column], kThumbnailVariants);
        sheet.addThumbnail(thumbnails[column]);
    }
    // Tiles are in slot order: scene 0 column 0, scene 0 column 12, scene 1 column 0, and so on.
    const QList<QImage> tiles(tileSlots.begin(), tileSlots.end());
    const QImage spiral = BrandArt::spiral();
    const QImage watermark = BrandArt::watermark();
    const QImage store = BrandArt::icon(512, true);
    const QImage icon = BrandArt::icon(256, false);
    const QImage phone = BrandArt::premiumBackground(QSize(1170, 2532), tiles);
    const QImage tablet = BrandArt::premiumBackground(QSize(1640, 2360), tiles);
    ok = ok && output.save(QStringLiteral("oilpainting_spiral.jpg"), spiral) && output.save(QStringLiteral("sample.jpg"), sample)
         && output.save(QStringLiteral("pixoverawatermark.png"), watermark) && output.save(QStringLiteral("appstore.png"), store)
         && output.save(QStringLiteral("pixovera-icon.png"), icon)
         && output.save(QStringLiteral("premiumbackground.jpg"), phone, 84)
         && output.save(QStringLiteral("premiumbackgroundipad.jpg"), tablet, 84);
    // The resource list is written after every save and names only the files that were written
    // successfully.
    if (parser.isSet(qrcOption) && !output.writeQrc(parser.value(qrcOption))) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(parser.value(qrcOption)));
        return 1;
    }
    if (wantSheet) {
        for (const auto &[label, image] :
             {std::pair{"oilpainting_spiral", spiral}, {"pixoverawatermark", watermark}, {"appstore", store},
              {"pixovera-icon", icon}, {"premiumbackground", phone}, {"premiumbackgroundipad", tablet}})
            sheet.addExtra(QString::fromLatin1(label), image);
        if (!sheet.render().save(parser.value(sheetOption))) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(parser.value(sheetOption)));
            return 1;
        }
    }
    // Returns 1 if any picture failed, even when the resource list and contact sheet were written.
    return ok ? 0 : 1;
}
