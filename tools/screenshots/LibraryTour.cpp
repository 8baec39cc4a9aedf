/*
 * Fills the picture library on disk with ten entries built from bundled images, then opens the
 * library from the feed and shoots three states: its grid, a search without a match and a
 * picture's detail. plantLibrary must finish before the library opens, because the grid wait
 * expects at least as many rows as were planted. Each entry's date comes from its minutesAgo, so
 * the grid spans pictures from minutes to days old, half of them published. A missing feed, a
 * failed plant or a library that does not open adds one failure and ends the tour with no shots.
 */
#include "Tour.h"

#include "app/AnimatedTabBarController.h"
#include "feed/PictureLibrary.h"
#include "ui/common/ImageAssets.h"
#include "ui/feed/FeedViewController.h"
#include "platform/widgets/AnimatedSegmentControl.h"
#include "ui/library/LibraryDetailView.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/LibraryThumbnails.h"
#include "ui/library/LibraryViewController.h"

#include <QBuffer>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>

namespace {

// One planted picture: a bundled image name, its prompt, its style, how many minutes ago it was
// made, and whether it is published.
struct Kept
{
    const char *picture;
    const char *prompt;
    const char *style; // kind name
    int minutesAgo;
    bool published;
};

// Newest first. 60 * 20 is 1,200 minutes, twenty hours ago. The last entry is 6,600 minutes, about
// four and a half days ago.
constexpr Kept kKept[] = {
    {"birdgarden_watercolor.jpg", "Beautiful bird flying in a flower garden", "Watercolor", 5, true},
    {"tokyo_cinema.jpg", "Cyberpunk Tokyo at night, neon reflections in the rain", "Cinema", 30, false},
    {"shipsea_tarot.jpg", "Ship fighting against raging sea", "Tarot", 75, true},
    {"ancientrome_anime.jpg", "Ancient Roman street at dawn", "Anime", 140, false},
    {"oilpainting_chatgpt.jpg", "An oil painting of cliffs in Positano by the ocean", "Normal", 60 * 20, true},
    {"birdgarden_lego.jpg", "A hummingbird made of bricks", "Lego", 60 * 30, false},
    {"tokyo_comic.jpg", "Tokyo crossing as a comic page", "Comic", 60 * 50, true},
    {"shipsea_watercolor.jpg", "A ship at sea in soft washes", "Watercolor", 60 * 70, false},
    {"ancientrome_pixar.jpg", "Ancient Rome, animated", "Pixar", 60 * 90, true},
    {"oilpainting_albumart.jpg", "Cliffs by the ocean as an album cover", "Album Art", 60 * 110, false},
};

// Each image is encoded to PNG bytes in memory and stored with its entry in the library's default
// folder. Returns false at the first image that does not encode or the first entry the library
// does not add.
bool plantLibrary()
{
    PictureLibrary library(PictureLibrary::defaultDirectory());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const Kept &kept : kKept) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!ImageAssets::image(QString::fromLatin1(kept.picture)).save(&buffer, "PNG"))
            return false;
        LibraryEntry entry;
        entry.prompt = QString::fromUtf8(kept.prompt);
        entry.style = QString::fromLatin1(kept.style);
        entry.model = QStringLiteral("fal-ai/flux-1/schnell");
        entry.route = QStringLiteral("fal");
        // All dates count back from one shared now. For example, minutesAgo 75 gives now minus
        // 4,500 seconds. The 64-bit literal keeps the product in long long.
        entry.createdAt = now.addSecs(-60LL * kept.minutesAgo);
        entry.published = kept.published;
        if (!library.add(entry, png))
            return false;
    }
    return true;
}

} // namespace

void runLibraryTour(Tour &tour)
{
    AnimatedTabBarController *tabs = tour.harness.tabs();
    auto *feed = qobject_cast<FeedViewController *>(tabs->viewController(0));
    if (!feed || !plantLibrary()) {
        QTextStream(stderr) << "screenshots: the library could not be planted" << Qt::endl;
        ++tour.failures;
        return;
    }
    // Selects the feed tab and its second segment. openLibrary is called only once that segment's
    // See all button is visible.
    tabs->tabBarDidSelectItem(0);
    feed->segmentMenu->buttonTapped(1);
    tour.settle([&] { return feed->seeAllButton->isVisible(); }, 5000, 300);
    LibraryViewController *library = feed->openLibrary();
    if (!library) {
        QTextStream(stderr) << "screenshots: the library did not open" << Qt::endl;
        ++tour.failures;
        return;
    }
    const int planted = int(std::size(kKept));
    // Every tile in view has its thumbnail.
    const auto thumbnailsShown = [library] {
        QListView *grid = library->gridView;
        for (int row = 0; row < library->model()->rowCount(); ++row) {
            const QModelIndex index = library->model()->index(row);
            // Only tiles whose rectangle meets the viewport need a thumbnail, so rows scrolled out
            // of sight are not waited on.
            if (grid->viewport()->rect().intersects(grid->visualRect(index))
                && !library->thumbnails()->thumbnail(index.data(LibraryListModel::PicturePathRole).toString()))
                return false;
        }
        return true;
    };
    tour.shoot(QStringLiteral("40-library-grid"), tour.settle([&] {
        // This is the longest wait of the run, 30 seconds. It needs the library on top, every
        // planted row present and a thumbnail for each visible tile.
        return tour.top() == library && library->model()->rowCount() >= planted && thumbnailsShown();
    }, 30000, 700));

    library->searchField->setText(QStringLiteral("zeppelin"));
    tour.shoot(QStringLiteral("41-library-no-match"), tour.settle([&] {
        return library->model()->search() == QStringLiteral("zeppelin") && library->emptyLabel->isVisible();
    }));
    // Waits for the search to clear and the full list to return, so that opening row 0 shows the
    // first unfiltered picture.
    library->searchField->clear();
    tour.settle([&] { return library->model()->search().isEmpty() && library->model()->rowCount() >= planted; });

    library->openDetail(0);
    tour.shoot(QStringLiteral("42-library-detail"), tour.settle([&] { return library->detailView->hasPicture(); }));
    // Closes the detail, dismisses the library, and puts the feed back on its first segment.
    library->closeDetail();
    tour.closeTop();
    feed->segmentMenu->buttonTapped(0);
}
