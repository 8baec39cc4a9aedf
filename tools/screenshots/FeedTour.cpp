/*
 * Takes screenshots of the feed tab. It first plants six generations in the emulated document
 * store, then drives the global feed, scrolling, a slow refresh, the history, an empty history and
 * the settings screens. Each step changes state through the controllers, waits with tour.settle
 * until a condition holds, and shoots. Problems raise tour.failures, and only a missing feed
 * screen ends the tour early. The emulator's query delay and canned answer are switched on around
 * specific shots and reset afterwards, so later steps see the planted cards again.
 */
#include "Tour.h"

#include "app/AnimatedTabBarController.h"
#include "feed/FirestoreDB.h"
#include "platform/DeviceInfo.h"
#include "platform/Localization.h"
#include "platform/MailComposer.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/RefreshControl.h"
#include "platform/widgets/TableView.h"
#include "ui/common/ImageAssets.h"
#include "ui/engagement/AboutViewController.h"
#include "ui/engagement/SettingsViewController.h"
#include "ui/feed/FeedGenerationCell.h"
#include "ui/feed/FeedGridRowCell.h"
#include "ui/feed/FeedViewController.h"
#include "platform/widgets/AnimatedSegmentControl.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QToolButton>
#include <QUuid>

namespace {

// picture is an asset name, minutesAgo sets createdAt back from now, and mine gives the card this
// device's identifier.
struct Planted
{
    const char *picture;
    const char *prompt;
    const char *pattern;
    int minutesAgo;
    const char *region; // empty: none
    bool mine;
};

// Cards from other installations (and two of this one's), as the global feed would have them.
constexpr Planted kPlanted[] = {
    {"birdgarden_watercolor.jpg", "Beautiful bird flying in a flower garden", "Watercolor", 12, "GB", false},
    {"tokyo_cinema.jpg", "Cyberpunk Tokyo at night, neon reflections in the rain", "Cinema", 47, "JP", false},
    {"shipsea_tarot.jpg", "Ship fighting against raging sea", "Tarot", 95, "US", false},
    {"ancientrome_anime.jpg", "Ancient Roman street at dawn", "Ghibli", 180, "IT", true},
    {"oilpainting_chatgpt.jpg", "An oil painting of cliffs in Positano by the ocean", "Normal", 60 * 26, "", false},
    {"birdgarden_lego.jpg", "A hummingbird made of bricks", "Lego", 60 * 24 * 9, "DE", true},
};

// Uploads each picture, then writes a generation holding the returned URL, waiting for each task
// in turn. It stops at the first failure, and cards written before it stay planted.
bool plantFeed()
{
    FirestoreDB &store = FirestoreDB::shared();
    // An empty user id if the device has no identifier.
    const QString me = DeviceInfo::deviceIdentifier().value_or(QString());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const Planted &planted : kPlanted) {
        const auto uploaded = QCoro::waitFor(store.uploadImage(ImageAssets::image(QString::fromLatin1(planted.picture))));
        // Fails on an error and also on a success that carries no URL.
        if (!uploaded || !uploaded.value())
            return false;
        FeedGeneration generation;
        generation.imageUrl = uploaded.value()->toString();
        generation.prompt = QString::fromUtf8(planted.prompt);
        generation.pattern = QString::fromLatin1(planted.pattern);
        generation.createdAt = now.addSecs(-60LL * planted.minutesAgo);
        // Other cards get a fresh upper-case UUID each, so every one seems to come from a
        // different installation.
        generation.userId = planted.mine ? me : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // An empty region string starts with '\0', so region is then left unset.
        if (*planted.region)
            generation.region = QString::fromLatin1(planted.region);
        generation.nsfw = false;
        if (!QCoro::waitFor(store.writeGeneration(generation)).ok())
            return false;
    }
    return true;
}

// The visible cards have their pictures and no spinner is turning.
bool cardsShown(FeedViewController *feed)
{
    const QList<TableViewCell *> cells = feed->feedTableView->visibleCells();
    if (cells.isEmpty())
        return false;
    for (TableViewCell *cell : cells) {
        QList<FeedGenerationCell *> cards;
        if (auto *row = qobject_cast<FeedGridRowCell *>(cell)) {
            for (FeedGenerationCell *card : row->cards()) {
                if (card->isVisible())
                    cards.append(card);
            }
        } else if (auto *card = qobject_cast<FeedGenerationCell *>(cell)) {
            cards.append(card);
        }
        for (FeedGenerationCell *card : std::as_const(cards)) {
            if (!card->photoImageView->hasImage())
                return false;
        }
    }
    return true;
}

} // namespace

void runFeedTour(Tour &tour)
{
    AnimatedTabBarController *tabs = tour.harness.tabs();
    auto *feed = qobject_cast<FeedViewController *>(tabs->viewController(0));
    if (!feed) {
        QTextStream(stderr) << "screenshots: the feed tab is not the feed screen" << Qt::endl;
        ++tour.failures;
        return;
    }
    // A failed planting is counted, but the tour goes on with whatever the store holds.
    if (!plantFeed()) {
        QTextStream(stderr) << "screenshots: the feed could not be planted in the emulator" << Qt::endl;
        ++tour.failures;
    }

    tabs->tabBarDidSelectItem(0);
    tour.shoot(QStringLiteral("12-feed-global"), tour.settle([&] {
        // 6 is the number of planted cards.
        return feed->feedViewModel.feedGenerations.value() && feed->feedViewModel.feedGenerations.value()->size() >= 6
               && cardsShown(feed);
    }));

    // Further down the list: cards from other places, then a refresh that the store is slow to answer.
    const auto &shown = *feed->feedViewModel.feedGenerations.value();
    int bird = 0;
    // Finds the first card whose prompt starts with "Beautiful bird". If none matches, bird ends
    // at shown.size().
    while (bird < shown.size() && !shown.at(bird).prompt.startsWith(QLatin1String("Beautiful bird")))
        ++bird;
    // The desktop's grid holds several cards a row.
    const int columns = qobject_cast<FeedGridRowCell *>(feed->feedTableView->visibleCells().value(0))
                            ? FeedGridRowCell::columnsFor(feed->feedTableView->width())
                            : 1;
    // Cards are laid out columns per row, so the row is bird / columns; for example, card 4 with 3
    // columns is row 1. The 100 subtracted makes the scroll stop 100 above that row's top.
    feed->feedTableView->setContentOffset(feed->feedTableView->rectForRow(bird / columns).top() - 100, false);
    tour.shoot(QStringLiteral("13-feed-scrolled"), tour.settle([&] { return cardsShown(feed); }, 5000, 300));
    // A 3-second delay keeps the refresh visible long enough to shoot. The code then waits up to
    // 10 seconds for the refresh to end before removing the delay.
    tour.harness.emulator().firestore().delayQueries([](const QJsonObject &) { return std::chrono::milliseconds(3000); });
    feed->feedTableView->triggerRefresh();
    tour.shoot(QStringLiteral("14-feed-refreshing"), tour.settle([&] {
        // The list counts as pulled down once it is offset by at least the control's full height,
        // with 1 allowed for rounding.
        return feed->refreshControl->isRefreshing() && feed->feedTableView->contentOffset() <= -RefreshControl::kHeight + 1;
    }, 5000, 300));
    tour.settle([&] { return !feed->refreshControl->isRefreshing(); }, 10000, 500);
    tour.harness.emulator().firestore().delayQueries({});

    feed->segmentMenu->buttonTapped(1);
    tour.shoot(QStringLiteral("15-feed-history"), tour.settle([&] {
        const auto &list = feed->feedViewModel.feedGenerations.value();
        // History holds only this device's cards: at least the two planted as mine and fewer than
        // all planted. This shows that the list switched.
        return !feed->feedViewModel.feedIsGlobal.value() && list && list->size() >= 2
               && list->size() < qsizetype(std::size(kPlanted)) && cardsShown(feed);
    }));

    // A user who has made nothing yet: the history is empty.
    tour.harness.emulator().firestore().answerQueriesWith(
        FakeResponse::json(QJsonArray{QJsonObject{{QStringLiteral("readTime"), QStringLiteral("2024-05-01T12:00:00Z")}}}));
    feed->refreshFeed();
    tour.shoot(QStringLiteral("16-feed-empty"), tour.settle([&] {
        return feed->feedTableView->backgroundView() == feed->emptyLabel && feed->emptyLabel->isVisible();
    }));
    // nullopt restores normal answers. Going back to the global feed and waiting for all six cards
    // leaves the feed as the first shot found it.
    tour.harness.emulator().firestore().answerQueriesWith(std::nullopt);
    feed->segmentMenu->buttonTapped(0);
    tour.settle([&] {
        const auto &list = feed->feedViewModel.feedGenerations.value();
        return feed->feedViewModel.feedIsGlobal.value() && list && list->size() >= 6 && cardsShown(feed);
    });

    feed->feedbackButton->click();
    tour.shoot(QStringLiteral("17-settings-panel"),
               tour.settle([&] { return tour.top() == feed->settingsPanel; }, 5000, 900));

    SettingsViewController *settings = feed->settingsPanel;
    settings->didSelectRow(settings->settingsTableView, SettingsViewController::feedbackRow);
    tour.shoot(QStringLiteral("18-settings-suggestion-form"),
               tour.settle([&] { return tour.alertShown(Localization::text("Send Suggestion")); }));
    // Closes the suggestion form; the closeTop at the end closes the settings panel itself.
    tour.closeTop();

    // Only where the desktop has no mail program: elsewhere the row opens a new mail.
    if (!MailComposer::shared().canSendMail()) {
        settings->didSelectRow(settings->settingsTableView, SettingsViewController::contactRow);
        tour.shoot(QStringLiteral("19-settings-mail-alert"),
                   tour.settle([&] { return tour.alertShown(Localization::text("Mail not configured")); }));
        tour.closeTop();
    }
    // The About row is visited only on desktop.
    if (DeviceClass::isDesktop()) {
        settings->didSelectRow(settings->settingsTableView, SettingsViewController::aboutRow);
        tour.shoot(QStringLiteral("22-settings-about"),
                   tour.settle([&] { return qobject_cast<AboutViewController *>(tour.top()); }, 5000, 900));
        tour.closeTop();
    }
    tour.closeTop();
}
