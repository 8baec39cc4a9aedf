/*
 * Loads the example welcome-sheet pages from JSON and shoots the sheet's first and last page, in
 * the light scheme and then the dark one. For each scheme a fresh controller is presented and
 * driven through its QML items by a WelcomeSheetDriver. It is paged forward by clicking the main
 * button, then dismissed before the next scheme. A QPointer tracks the sheet, so the waits and the
 * paging stop if the sheet is destroyed. An empty or unreadable page list counts one failure and
 * shoots nothing.
 */
#include "Tour.h"

#include "app/AnimatedTabBarController.h"
#include "ui/WelcomeSheetDriver.h"
#include "ui/onboarding/welcome/WelcomeSheetController.h"
#include "ui/onboarding/welcome/WelcomeSheetJson.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QFile>
#include <QPointer>
#include <QTextStream>

namespace {

// Returns an empty list after printing any read or decode error. The caller treats an empty list
// as a failure.
QList<WelcomeSheetPage> examplePages()
{
    QFile file(QStringLiteral(PIXOVERA_EXAMPLES_DIR "/welcome-sheet.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "screenshots: cannot read " << file.fileName() << Qt::endl;
        return {};
    }
    Result<QList<WelcomeSheetPage>> pages = WelcomeSheetJson::decodePages(file.readAll());
    if (!pages) {
        QTextStream(stderr) << "screenshots: " << file.fileName() << ": " << pages.error().describe() << Qt::endl;
        return {};
    }
    return std::move(pages).value();
}

// The top page has slid into place and shows all its rows.
bool pageSettled(const WelcomeSheetDriver &driver, int pageIndex)
{
    QQuickItem *page = driver.topPage();
    // A page counts as settled when it has the wanted index, sits at x 0, and its
    // animationProgress has reached the last row's index. For example, with 4 rows it needs
    // progress 3.
    if (!page || page->property("pageIndex").toInt() != pageIndex || page->x() != 0.0)
        return false;
    const QList<QQuickItem *> rows = driver.rows();
    return !rows.isEmpty() && page->property("animationProgress").toInt() >= int(rows.size()) - 1;
}

// One sheet in one scheme: its first page with every row shown, then its last page.
void shootSheet(Tour &tour, const QList<WelcomeSheetPage> &pages, WelcomeSheetColorScheme scheme, const QString &first,
                const QString &last)
{
    // The QPointer turns null when the sheet is destroyed, and the dismissal wait at the end
    // relies on that.
    QPointer sheet = new WelcomeSheetController(pages, false, {});
    sheet->setOverrideUserInterfaceStyle(scheme);
    sheet->present();
    WelcomeSheetDriver driver(sheet->rootView());
    const bool presented = tour.settle([&] { return sheet && tour.top() == sheet.data(); }, 5000, 0);
    // The rows come one a second; the last one's fade takes half a second more.
    tour.shoot(first, presented && tour.settle([&] { return pageSettled(driver, 0); }, 8000, 800));

    // With a single page, lastPage is 0, the loop does not run, and the last shot shows the first
    // page again.
    const int lastPage = int(pages.size()) - 1;
    for (int page = 1; sheet && page <= lastPage; ++page) {
        if (QQuickItem *button = driver.item(QStringLiteral("mainButtonFace")))
            driver.click(button);
        // The next press lands once the page has slid into place.
        tour.settle([&] { return sheet && driver.topPage()->property("pageIndex").toInt() == page
                                 && driver.topPage()->x() == 0.0; }, 3000, 0);
    }
    tour.shoot(last, sheet && tour.settle([&] { return pageSettled(driver, lastPage); }, 8000, 800));

    if (sheet) {
        sheet->dismiss(false);
        // Waits for the sheet object itself to be destroyed before the next scheme's sheet is
        // presented.
        tour.settle([&] { return !sheet; }, 5000, 300);
    }
}

} // namespace

void runWelcomeTour(Tour &tour)
{
    const QList<WelcomeSheetPage> pages = examplePages();
    if (pages.isEmpty()) {
        ++tour.failures;
        return;
    }
    shootSheet(tour, pages, WelcomeSheetColorScheme::light, QStringLiteral("30-welcome-light-first"),
               QStringLiteral("31-welcome-light-last"));
    shootSheet(tour, pages, WelcomeSheetColorScheme::dark, QStringLiteral("32-welcome-dark-first"),
               QStringLiteral("33-welcome-dark-last"));
}
