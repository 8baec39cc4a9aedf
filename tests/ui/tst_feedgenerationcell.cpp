/*
 * Exercises the feed card: its caption, its time-and-place line with flag, its style badge, and
 * the size and drawing of its buttons. It also covers loading, refusing, caching and cancelling
 * pictures, and the save, share and menu actions with their analytics events. Each test builds a
 * Card, which is a cell under a window-rooted controller, and feeds it items through configure, or
 * through prepareForReuse then configure. Pictures come from a loopback PictureServer, whose
 * origin must first be allowed into the downloader. A fake analytics sink is installed for the
 * whole case, and event counts are taken after a flush, before and after each action.
 */
#include "TestSupport.h"

#include "FeedFixture.h"
#include "config/Analytics.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "fakes/FakeMixpanel.h"
#include "feed/FeedBackendFixture.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/BottomPanelPresentation.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/SharePanel.h"
#include "platform/widgets/Window.h"
#include "ui/common/CaptionView.h"
#include "ui/common/PictureMenu.h"
#include "ui/common/RoundedButton.h"
#include "ui/common/Watermark.h"
#include "ui/feed/ElidedLabel.h"
#include "ui/feed/FeedGenerationCell.h"
#include "ui/feed/FeedMetadata.h"
#include "ui/common/PatternView.h"

#include <QAccessible>
#include <QMenu>
#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// Taken once when the binary starts, and every relative time in the data rows is an offset from
// it, so a row's distance from now grows only by the run's duration.
const QDateTime kNow = QDateTime::currentDateTimeUtc();

// A card as wide as a phone (or as given), on a screen in a window (the actions present from the screen).
struct Card
{
    // The cell's parent is the screen controller, which gives the save, share and menu actions
    // something to present from. Its height comes from rowHeight for the chosen width.
    explicit Card(ImageDownloader &images, int width = 390, int height = 844)
        : screen(new ViewController)
        , cell(new FeedGenerationCell(images, screen))
    {
        window.resize(width, height);
        window.setRootViewController(screen);
        cell->setGeometry(0, 0, width, FeedGenerationCell::rowHeight(width));
        window.makeKeyAndVisible();
    }

    // The item is assigned first because configure works from feedGeneration.
    void show(const FeedGeneration &item)
    {
        cell->feedGeneration = item;
        cell->configure();
    }
    // prepareForReuse runs first, so whatever the previous item set, such as its badge or a load
    // in flight, is cleared before the next item is shown.
    void reuse(const FeedGeneration &item)
    {
        cell->prepareForReuse();
        show(item);
    }

    Window window;
    ViewController *screen;
    FeedGenerationCell *cell;
};

// The tablet class (or the phone's) for as long as it lives.
struct DeviceClassGuard
{
    // Passing false pins the phone class rather than leaving the detected one.
    explicit DeviceClassGuard(bool tablet)
    {
        DeviceClass::overrideForTesting(tablet ? DeviceClass::Idiom::tablet : DeviceClass::Idiom::phone);
    }
    ~DeviceClassGuard() { DeviceClass::overrideForTesting(std::nullopt); }
};

// A card's caption: the prompt in straight quotes, in a direction of its own.
QString caption(const QString &prompt)
{
    // U+2068 and U+2069 are the first-strong isolate and pop directional isolate, so the prompt's
    // direction cannot reorder the outer quotes. For "A fox" the caption is quote, isolate, A fox,
    // pop, quote: 9 UTF-16 units.
    return QLatin1Char('"') + QChar(0x2068) + prompt + QChar(0x2069) + QLatin1Char('"');
}

// Integer halves, so a 300 by 200 picture is read at pixel (150, 100).
QColor centreOf(const QImage &picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

// Whole years from date to today, one fewer while this year's anniversary is still ahead. A date
// late in the year checked earlier in the year gives the year difference minus one.
QString yearsAgoSince(QDate date)
{
    const QDate today = QDate::currentDate();
    int years = today.year() - date.year();
    if (QDate(today.year(), date.month(), date.day()) > today)
        --years;
    return QString::number(years) + QStringLiteral(" years ago");
}

} // namespace

class TestFeedGenerationCell : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeMixpanel> m_mixpanel;
    // One folder for the whole case. initTestCase points the pictures environment variable at it,
    // and savedFiles lists its PNG files to find what a save added.
    QTemporaryDir m_pictures;

    // Counts accepted events by their "event" field. Callers flush analytics first so queued
    // events are included.
    qsizetype eventsNamed(const QString &name) const
    {
        qsizetype count = 0;
        for (const QJsonObject &event : m_mixpanel->acceptedEvents())
            count += event.value(QStringLiteral("event")).toString() == name ? 1 : 0;
        return count;
    }

    QStringList savedFiles() const { return QDir(m_pictures.path()).entryList({QStringLiteral("*.png")}, QDir::Files); }

private slots:
    // The fake sink becomes the deployment's before Analytics::start, so events from the whole run
    // reach it.
    void initTestCase()
    {
        m_mixpanel = std::make_unique<FakeMixpanel>();
        m_mixpanel->setAsDeployment();
        qputenv("PIXOVERA_PICTURES_DIR", m_pictures.path().toUtf8());
        qputenv("PIXOVERA_STORE_PAGE_URL", QByteArrayLiteral("https://apps.example.com/pixovera"));
        Analytics::start();
    }

    // Waits up to five seconds for analytics to finish, and a timeout fails this check.
    void cleanupTestCase() { QVERIFY(QCoro::waitFor(Analytics::finish(5s))); }

    void showsWhatTheDocumentSays_data()
    {
        // A null region string stands for an absent region and is passed as std::nullopt. An empty
        // badge means no badge is expected at all.
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDateTime>("createdAt");
        QTest::addColumn<QString>("region"); // null: absent
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("badge"); // empty: no badge

        // The extra thirty seconds past two hours keep the line at "2 hours ago" even if the run
        // goes on for a while after kNow was taken.
        const QDateTime twoHoursAgo = kNow.addSecs(-2 * 3600 - 30);
        QTest::newRow("United Kingdom") << QStringLiteral("A fox") << QStringLiteral("Watercolor") << twoHoursAgo
                                        << QStringLiteral("GB") << QStringLiteral("2 hours ago in United Kingdom🇬🇧")
                                        << QStringLiteral("Watercolor");
        QTest::newRow("United States") << QStringLiteral("A fox") << QStringLiteral("Lego") << twoHoursAgo
                                       << QStringLiteral("US") << QStringLiteral("2 hours ago in USA🇺🇸") << QStringLiteral("Lego");
        QTest::newRow("no region") << QStringLiteral("A fox") << QStringLiteral("Normal") << twoHoursAgo << QString()
                                   << QStringLiteral("2 hours ago") << QStringLiteral("Normal");
        // A region that is not a two-letter code is shown as written, and each of its characters
        // is shifted into the flag part, as theFlagShiftsEveryCharacter checks.
        QTest::newRow("region written out") << QStringLiteral("A fox") << QStringLiteral("Watercolor") << twoHoursAgo
                                            << QStringLiteral("United States")
                                            << QStringLiteral("2 hours ago in USA")
                                                   + QString::fromUcs4(U"\U0001F1FA\U0001F213\U0001F20E\U0001F219\U0001F20A\U0001F209"
                                                                       U"\U0001F1C5\U0001F1F8\U0001F219\U0001F206\U0001F219\U0001F20A\U0001F218")
                                            << QStringLiteral("Watercolor");
        QTest::newRow("area code") << QStringLiteral("A fox") << QStringLiteral("Watercolor") << twoHoursAgo
                                   << QStringLiteral("419")
                                   << QStringLiteral("2 hours ago in Latin America") + QString::fromUcs4(U"\U0001F1D9\U0001F1D6\U0001F1DE")
                                   << QStringLiteral("Watercolor");
        QTest::newRow("unknown region") << QStringLiteral("A fox") << QStringLiteral("Watercolor") << twoHoursAgo
                                        << QStringLiteral("Atlantis")
                                        << QStringLiteral("2 hours ago in Atlantis") + QString::fromUcs4(U"\U0001F1E6\U0001F219\U0001F211\U0001F206\U0001F213\U0001F219\U0001F20E\U0001F218")
                                        << QStringLiteral("Watercolor");
        // An unknown style hides the badge while the region still gets its name and flag.
        QTest::newRow("unknown style") << QStringLiteral("A fox") << QStringLiteral("Pointillism") << twoHoursAgo
                                       << QStringLiteral("DE") << QStringLiteral("2 hours ago in Germany🇩🇪") << QString();
        QTest::newRow("empty prompt") << QString() << QStringLiteral("Watercolor") << twoHoursAgo << QString()
                                      << QStringLiteral("2 hours ago") << QStringLiteral("Watercolor");
        // Both extremes of prompt length must lay out, and the line does not depend on the prompt.
        QTest::newRow("10,000-character prompt") << QString(10000, QLatin1Char('w')) << QStringLiteral("Watercolor")
                                                 << twoHoursAgo << QString() << QStringLiteral("2 hours ago")
                                                 << QStringLiteral("Watercolor");
        // Another installation's clock may run ahead: what is still to come reads as now.
        QTest::newRow("in the future") << QStringLiteral("A fox") << QStringLiteral("Watercolor") << kNow.addSecs(3 * 3600 + 60)
                                       << QString() << QStringLiteral("in 0 seconds") << QStringLiteral("Watercolor");
        // Even thousands of years ahead reads "in 0 seconds", with the place appended as usual.
        QTest::newRow("far in the future") << QStringLiteral("A fox") << QStringLiteral("Watercolor") << kNow.addYears(7973)
                                           << QStringLiteral("US") << QStringLiteral("in 0 seconds in USA🇺🇸")
                                           << QStringLiteral("Watercolor");
        const QDate moon(1969, 7, 20);
        // A time before the epoch must count whole years back, as yearsAgoSince computes, rather
        // than fail on a negative time.
        QTest::newRow("before 1970") << QStringLiteral("A fox") << QStringLiteral("Watercolor")
                                     << QDateTime(moon, QTime(20, 17), QTimeZone::utc()) << QString() << yearsAgoSince(moon)
                                     << QStringLiteral("Watercolor");
        // Markup and a line break in the region are kept literally in the label's text. The checks
        // below still require what is shown to fit on one line.
        QTest::newRow("markup and lines in the region") << QStringLiteral("A fox") << QStringLiteral("Watercolor")
                                                        << twoHoursAgo << QStringLiteral("<b>x</b>\nUS")
                                                        << QStringLiteral("2 hours ago in <b>x</b>\nUS")
                                                               + QString::fromUcs4(U"\U0001F1E1\U0001F207\U0001F1E3\U0001F21D\U0001F1E1"
                                                                                   U"\U0001F1D4\U0001F207\U0001F1E3\U0001F1AF\U0001F1FA\U0001F1F8")
                                                        << QStringLiteral("Watercolor");
    }

    void showsWhatTheDocumentSays()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, pattern);
        QFETCH(QDateTime, createdAt);
        QFETCH(QString, region);
        QFETCH(QString, line);
        QFETCH(QString, badge);
        ImageDownloader images;
        Card card(images);
        // A null region becomes std::nullopt. Any other string, including an empty or non-code
        // one, is passed through as it is.
        card.show(feedItem(prompt, QUrl(), pattern, region.isNull() ? std::nullopt : std::optional<QString>(region), createdAt));

        QCOMPARE(card.cell->captionTextView->text(), caption(prompt));
        QCOMPARE(card.cell->createdAtLabel->text(), line);
        // Visibility relative to the cell does not depend on whether the window has been shown
        // yet.
        QCOMPARE(card.cell->patternView->isVisibleTo(card.cell), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(card.cell->patternView->patternName(), badge);
        // Whatever it holds, the card draws, its line on one line within the card.
        QVERIFY(!card.cell->grab().isNull());
        const ElidedLabel *label = card.cell->createdAtLabel;
        // shownText is what the label actually paints after eliding. It must fit the label's width
        // and contain no newline, whatever the region or prompt holds.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->shownText()) <= label->width());
        QVERIFY(!label->shownText().contains(QLatin1Char('\n')));
    }

    void theFlagShiftsEveryCharacter_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("flag");
        // Each row pairs a region with the characters the line must end with. Every character is
        // moved by the same shift, so U+F0E5A lands exactly on U+10FFFF, and anything above it is
        // dropped rather than wrapped.
        QTest::newRow("GB") << QStringLiteral("GB") << QStringLiteral("🇬🇧");
        QTest::newRow("US") << QStringLiteral("US") << QStringLiteral("🇺🇸");
        QTest::newRow("lower case") << QStringLiteral("us") << QString::fromUcs4(U"\U0001F21A\U0001F218");
        QTest::newRow("digits") << QStringLiteral("419") << QString::fromUcs4(U"\U0001F1D9\U0001F1D6\U0001F1DE");
        // Shifted past U+10FFFF: no character, left out.
        QTest::newRow("last scalar") << QString::fromUcs4(U"U\U0010FFFFS") << QStringLiteral("🇺🇸");
        QTest::newRow("first one too far") << QString::fromUcs4(U"U\U000F0E5BS") << QStringLiteral("🇺🇸");
        QTest::newRow("last one that fits") << QString::fromUcs4(U"\U000F0E5A") << QString::fromUcs4(U"\U0010FFFF");
        QTest::newRow("empty") << QString() << QString();
    }

    void theFlagShiftsEveryCharacter()
    {
        QFETCH(QString, region);
        QFETCH(QString, flag);
        ImageDownloader images;
        Card card(images);
        card.show(feedItem(QStringLiteral("A fox"), QUrl(), QStringLiteral("Watercolor"), region, kNow.addSecs(-2 * 3600 - 30)));
        const QString line = card.cell->createdAtLabel->text();
        QVERIFY2(line.endsWith(flag), qPrintable(line));
        QVERIFY(line.startsWith(QStringLiteral("2 hours ago in ")));
        // The line is exactly prefix, place text and flag, with nothing around the flag. For "GB"
        // the flag is two code points above the BMP, which makes four UTF-16 units.
        QCOMPARE(line.size(), QStringLiteral("2 hours ago in ").size() + FeedMetadata::placeText(region).size() + flag.size());
    }

    void aPromptKeepsItsDirectionToItself()
    {
        // A right-to-left override in a prompt turns its own letters around, never the closing quote:
        // the caption's ink starts and ends with a quote mark, high on the line, not with a letter.
        ImageDownloader images;
        Card card(images);
        card.show(feedItem(QChar(0x202E) + QStringLiteral("abc"), QUrl()));
        CaptionView *caption = card.cell->captionTextView;
        QImage shown(caption->size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        caption->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        QRect ink;
        // Bounds every pixel darker than mid-grey, which is the caption's ink on the white fill.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        // Quote marks sit high on the line. The two outermost columns on each side must have no
        // ink from the middle down, which a letter pushed to an edge would have.
        const int middle = ink.top() + ink.height() / 2;
        for (const int x : {ink.left(), ink.left() + 1, ink.right() - 1, ink.right()})
            for (int y = middle; y <= ink.bottom(); ++y)
                QVERIFY2(qGray(shown.pixel(x, y)) >= 128, qPrintable(QStringLiteral("ink low in column %1").arg(x)));
    }

    void tabletButtonsFillTheirRow_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("height");
        // Button height per class, 32 on the phone and 42 on the tablet, with each card at its
        // class's width.
        QTest::newRow("phone") << false << 32;
        QTest::newRow("tablet") << true << 42;
    }

    void tabletButtonsFillTheirRow()
    {
        QFETCH(bool, tablet);
        QFETCH(int, height);
        DeviceClassGuard deviceClass(tablet);
        ImageDownloader images;
        Card card(images, tablet ? 820 : 390);
        card.show(feedItem(QStringLiteral("tall buttons"), QUrl()));
        // Processes pending events, such as layout requests, before any size is read.
        QCoreApplication::processEvents();
        QCOMPARE(card.cell->exportButtonView->height(), height);
        for (RoundedButton *button : {card.cell->regeneratorButton, card.cell->saveButton, card.cell->shareButton}) {
            QCOMPARE(button->height(), height);
            // One pixel of slack for a row width that does not divide evenly among the buttons.
            QVERIFY(qAbs(button->width() - card.cell->regeneratorButton->width()) <= 1); // equal widths
        }
    }

    void buttonsAreFullFacesWithADarkShadow_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    void buttonsAreFullFacesWithADarkShadow()
    {
        QFETCH(bool, tablet);
        DeviceClassGuard deviceClass(tablet);
        ImageDownloader images;
        Card card(images, tablet ? 820 : 390);
        card.show(feedItem(QStringLiteral("shadows"), QUrl()));
        QCoreApplication::processEvents();
        // Rendered onto opaque white so the shadow's grey can be judged against a known
        // background.
        QImage drawn(card.cell->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        card.cell->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

        const QList<std::pair<RoundedButton *, QColor>> faces{{card.cell->regeneratorButton, Qt::white},
                                                                {card.cell->saveButton, Qt::black},
                                                                {card.cell->shareButton, QColor(0x3B, 0x82, 0xF6)}};
        for (const auto &[button, face] : faces) {
            const QRect frame(button->mapTo(card.cell, QPoint(0, 0)), button->size());
            const int x = frame.center().x() - frame.width() / 4; // clear of the title
            // The face reaches the button's last row.
            QCOMPARE(drawn.pixelColor(x, frame.bottom()), face);
            QCOMPARE(drawn.pixelColor(x, frame.top()), face);
            // Below it, the shadow: dark grey, strongest right under the edge, fading with distance.
            const QColor under = drawn.pixelColor(x, frame.bottom() + 1);
            const QColor further = drawn.pixelColor(x, frame.bottom() + 4);
            QVERIFY2(under.lightness() < 190, qPrintable(under.name()));
            // Channels within 2 of each other, so the shadow is a neutral grey and not tinted by
            // the face colour.
            QVERIFY(qAbs(under.red() - under.blue()) <= 2 && qAbs(under.red() - under.green()) <= 2);
            QVERIFY(further.lightness() > under.lightness());
            // Four rows past the shadow's stated reach, the background is untouched white.
            QCOMPARE(drawn.pixelColor(x, frame.bottom() + RoundedButton::kShadowReach + 4), QColor(Qt::white));
        }
    }

    void theCardsPictureHasTheCardsActions()
    {
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images);
        // Opens the picture menu inside the photo and lists its non-separator actions, marking
        // disabled ones " (off)". It then closes the menu so each call reads a freshly opened one.
        const auto items = [&card] {
            QMenu *menu = card.cell->pictureMenu->popup(card.cell->photoImageView->mapToGlobal(QPoint(10, 10)));
            QStringList shown;
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    shown.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
            }
            menu->close();
            return shown;
        };
        // The 1.5 s delay keeps the picture away long enough to read the menu in its
        // not-yet-loaded state.
        card.show(feedItem(QStringLiteral("slow"), server.serve(QStringLiteral("slow.png"), PictureServer::filled(Qt::blue), 1500ms)));
        // Before the picture is here there is nothing to copy, save or share, but the prompt can be run.
        QCOMPARE(items(), (QStringList{QStringLiteral("Copy Image (off)"), QStringLiteral("Save (off)"),
                                       QStringLiteral("Show in Folder (off)"), QStringLiteral("Share (off)"),
                                       QStringLiteral("Run Again")}));
        // A ten-second timeout, above QTRY's default five, to cover the served delay.
        QTRY_VERIFY_WITH_TIMEOUT(!card.cell->picture().isNull(), 10000);
        QCOMPARE(items(), (QStringList{QStringLiteral("Copy Image"), QStringLiteral("Save"), QStringLiteral("Show in Folder (off)"),
                                       QStringLiteral("Share"), QStringLiteral("Run Again")}));
        // The menu's Share is the card's own: over the full screen.
        QMenu *menu = card.cell->pictureMenu->popup(card.cell->photoImageView->mapToGlobal(QPoint(10, 10)));
        // Index 3 is taken from actions(), which, unlike the list read above, includes any
        // separators.
        menu->actions().at(3)->trigger();
        QTRY_VERIFY(qobject_cast<SharePanel *>(card.screen->topMostViewController()));
        card.screen->dismiss(false);
    }

    void shareCoversTheFullScreenOnATablet()
    {
        DeviceClassGuard deviceClass(true);
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images, 820, 1180);
        card.show(feedItem(QStringLiteral("to share"), server.serve(QStringLiteral("tablet.png"), PictureServer::filled(Qt::magenta))));
        QTRY_VERIFY(!card.cell->picture().isNull());
        card.cell->shareButton->click();
        QTRY_VERIFY(qobject_cast<SharePanel *>(card.screen->topMostViewController()));
        auto *panel = qobject_cast<SharePanel *>(card.screen->topMostViewController());
        // On a tablet too, sharing uses the bottom-panel presentation.
        QVERIFY(dynamic_cast<BottomPanelPresentation *>(panel->presentation()));
        QTRY_VERIFY(panel->hasAppeared());
        // Edge to edge, at the bottom of the window, as on a phone; never a sheet in the middle.
        QWidget *surface = panel->parentWidget();
        QCOMPARE(surface->width(), 820);
        // geometry().bottom() is the last row, so in a window 1180 high it is 1179.
        QCOMPARE(surface->geometry().bottom(), 1180 - 1);
        card.screen->dismiss(false);
    }

    void aReusedCardShowsNoStaleBadge()
    {
        ImageDownloader images;
        Card card(images);
        card.show(feedItem(QStringLiteral("first"), QUrl(), QStringLiteral("Tarot")));
        QCOMPARE(card.cell->patternView->patternName(), QStringLiteral("Tarot"));
        // An unknown style must hide the badge left by the previous item, and a known one must
        // show it again.
        card.reuse(feedItem(QStringLiteral("second"), QUrl(), QStringLiteral("Not a style")));
        QVERIFY(!card.cell->patternView->isVisibleTo(card.cell));
        card.reuse(feedItem(QStringLiteral("third"), QUrl(), QStringLiteral("Lego")));
        QVERIFY(card.cell->patternView->isVisibleTo(card.cell));
        QCOMPARE(card.cell->patternView->patternName(), QStringLiteral("Lego"));
    }

    void nsfwItemsOfTheNormalStyleKeepTheirFlag()
    {
        ImageDownloader images;
        Card card(images);
        FeedGeneration item = feedItem(QStringLiteral("x"), QUrl(), QStringLiteral("Normal"));
        item.nsfw = true;
        card.show(item);
        QVERIFY(card.cell->patternView->nsfw());
        // Clearing nsfw to std::nullopt must clear the badge's flag on reuse rather than keep the
        // previous true.
        item.nsfw = std::nullopt;
        card.reuse(item);
        QVERIFY(!card.cell->patternView->nsfw());
    }

    // One row per store kind, supplied by the backend fixture.
    void picturesComeFromEitherStore_data() { FeedBackendFixture::addRows(); }

    void picturesComeFromEitherStore()
    {
        QFETCH(FeedBackendFixture::Kind, kind);
        FeedBackendFixture backend(kind);
        // Both the task's result and the address inside it must be present before the card can be
        // given the address.
        const auto stored = waitForTask(backend.db().uploadImage(PictureServer::filled(Qt::red, QSize(300, 200))));
        QVERIFY(stored && stored.value());
        Card card(backend.downloader());
        card.show(feedItem(QStringLiteral("red"), *stored.value()));
        QTRY_VERIFY(!card.cell->picture().isNull());
        // Size and centre colour show the card holds the stored picture itself, unscaled.
        QCOMPARE(card.cell->picture().size(), QSize(300, 200));
        QCOMPARE(centreOf(card.cell->picture()), QColor(Qt::red));
        QVERIFY(card.cell->photoImageView->hasImage());
        QVERIFY(!card.cell->isLoadingPicture());
        QVERIFY(!card.cell->activityIndicator->isVisible());
    }

    // Every form here must load nothing: local file, remote http, data, ftp, relative, malformed
    // and empty.
    void refusedAddressesLoadNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("remote http") << QStringLiteral("http://example.com/picture.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com/picture.png");
        QTest::newRow("relative") << QStringLiteral("pictures/x.png");
        QTest::newRow("not an address") << QStringLiteral("http://exa mple.com/%%");
        QTest::newRow("empty") << QString();
    }

    void refusedAddressesLoadNothing()
    {
        QFETCH(QString, address);
        ImageDownloader images;
        Card card(images);
        FeedGeneration item = feedItem(QStringLiteral("refused"), QUrl());
        item.imageUrl = address;
        card.show(item);
        // Waits until the cell stops loading, and the checks below confirm it ended with no
        // picture and no pending spinner.
        QTRY_VERIFY(!card.cell->isLoadingPicture());
        QVERIFY(card.cell->picture().isNull());
        QVERIFY(!card.cell->photoImageView->hasImage());
        // No spinner for a picture that is not coming, not even later.
        QVERIFY(!card.cell->isSpinnerScheduled());
        QVERIFY(!card.cell->activityIndicator->isVisible());
        QCOMPARE(card.cell->captionTextView->text(), caption(QStringLiteral("refused")));
    }

    void aLoopbackServerNotAllowedIsNeverAsked()
    {
        PictureServer server;
        const QUrl url = server.serve(QStringLiteral("a.png"), PictureServer::filled(Qt::red));
        ImageDownloader images; // the server's origin is not allowed
        Card card(images);
        card.show(feedItem(QStringLiteral("x"), url));
        QTRY_VERIFY(!card.cell->isLoadingPicture());
        QVERIFY(card.cell->picture().isNull());
        // Zero requests, so the refusal happened before any connection was made.
        QCOMPARE(server.requests(), 0);
    }

    // Payloads that fail as pictures: markup, a PNG cut to its first 100 bytes, a PNG whose header
    // claims 20,000 by 20,000, and no bytes at all.
    void badPicturesLeaveTheCardEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a picture") << QByteArray("<html>Sorry, not found</html>");
        QTest::newRow("truncated") << PictureServer::png(PictureServer::filled(Qt::green, QSize(256, 256))).left(100);
        QTest::newRow("20,000 x 20,000") << PictureServer::claimedPng(20000, 20000);
        QTest::newRow("empty") << QByteArray();
    }

    void badPicturesLeaveTheCardEmpty()
    {
        QFETCH(QByteArray, bytes);
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images);
        card.show(feedItem(QStringLiteral("bad"), server.serve(QStringLiteral("bad.png"), bytes)));
        QTRY_VERIFY(!card.cell->isLoadingPicture());
        // Exactly one request, so a bad picture is not retried.
        QCOMPARE(server.requestsFor(QStringLiteral("bad.png")), 1);
        QVERIFY(card.cell->picture().isNull());
        QVERIFY(!card.cell->isSpinnerScheduled());
        QVERIFY(!card.cell->activityIndicator->isVisible());
        // The card still draws after the failure.
        QVERIFY(!card.cell->grab().isNull());
    }

    void theSpinnerWaitsForASlowPicture()
    {
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images);
        card.show(feedItem(QStringLiteral("slow"), server.serve(QStringLiteral("slow.png"), PictureServer::filled(Qt::blue), 1500ms)));
        // Not at once: only after 0.2 s without a picture.
        QVERIFY(card.cell->isSpinnerScheduled());
        QVERIFY(!card.cell->activityIndicator->isVisible());
        QTRY_VERIFY(card.cell->activityIndicator->isVisible());
        QVERIFY(card.cell->activityIndicator->isAnimating());
        // Centred in the card.
        const QPointF offCentre = QRectF(card.cell->activityIndicator->geometry()).center() - QRectF(card.cell->rect()).center();
        // The offsets on both axes together stay within one pixel, allowing for odd sizes.
        QVERIFY(offCentre.manhattanLength() <= 1);
        QTRY_VERIFY(card.cell->photoImageView->hasImage());
        QVERIFY(!card.cell->activityIndicator->isVisible());
        QVERIFY(!card.cell->activityIndicator->isAnimating());
    }

    void aPictureInMemoryShowsAtOnce()
    {
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        const QUrl url = server.serve(QStringLiteral("cached.png"), PictureServer::filled(Qt::yellow));
        // Loading the picture into the downloader first means configure finds it in memory. The
        // single request counted below shows the card did not fetch it again.
        QVERIFY(QCoro::waitFor(images.load(url)));
        Card card(images);
        card.show(feedItem(QStringLiteral("cached"), url));
        // In place before the configuration returns: the spinner has nothing to wait for.
        QVERIFY(card.cell->photoImageView->hasImage());
        QVERIFY(!card.cell->isLoadingPicture());
        QVERIFY(!card.cell->isSpinnerScheduled());
        QCOMPARE(server.requestsFor(QStringLiteral("cached.png")), 1);
    }

    void reuseCancelsTheLoadInFlight()
    {
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images);
        QList<QColor> shown;
        // Records the centre colour each time the view gets an image, so a late red picture from
        // the cancelled load would show up in the list.
        connect(card.cell->photoImageView, &ImageView::imageChanged, card.cell, [&] {
            if (card.cell->photoImageView->hasImage())
                shown.append(centreOf(card.cell->photoImageView->image()));
        });
        card.show(feedItem(QStringLiteral("red"), server.serve(QStringLiteral("red.png"), PictureServer::filled(Qt::red), 300ms)));
        QVERIFY(card.cell->isLoadingPicture());
        card.cell->prepareForReuse();
        // Reuse clears the item and both texts along with the load.
        QVERIFY(!card.cell->feedGeneration);
        QCOMPARE(card.cell->captionTextView->text(), QString());
        QCOMPARE(card.cell->createdAtLabel->text(), QString());
        QVERIFY(!card.cell->isLoadingPicture());

        // The next item's picture comes later than the first one's would have.
        card.show(feedItem(QStringLiteral("blue"), server.serve(QStringLiteral("blue.png"), PictureServer::filled(Qt::blue), 1500ms)));
        QTRY_VERIFY_WITH_TIMEOUT(card.cell->photoImageView->hasImage(), 10000);
        // Only blue ever reached the view. Red's 300 ms load would have landed well before blue's
        // 1500 ms one had it not been cancelled.
        QCOMPARE(shown, QList<QColor>{QColor(Qt::blue)});
        QCOMPARE(card.cell->captionTextView->text(), caption(QStringLiteral("blue")));
    }

    // The view scales it for drawing off the window's thread (see the image view's test).
    void largePicturesAreShownWhole()
    {
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images);
        const QImage large = PictureServer::filled(Qt::darkGreen, QSize(4000, 4000));
        card.show(feedItem(QStringLiteral("large"), server.serve(QStringLiteral("large.png"), large)));
        QTRY_VERIFY_WITH_TIMEOUT(card.cell->photoImageView->hasImage(), 10000);
        // Saving and sharing get the picture as it came; the card shows it at its own size.
        QCOMPARE(card.cell->picture().size(), QSize(4000, 4000));
        ImageView *view = card.cell->photoImageView;
        // A square picture is fitted to the view's width and drawn as a square.
        QCOMPARE(view->imageRect().size(), QSizeF(view->width(), view->width()));
        // QTRY, because the copy scaled for drawing may arrive after hasImage is already true.
        QTRY_COMPARE(view->grab().toImage().pixelColor(view->width() / 2, view->width() / 2), QColor(Qt::darkGreen));
    }

    void saveFollowsTheWatermarkSetting_data()
    {
        QTest::addColumn<bool>("removeWatermark");
        QTest::newRow("watermarked") << false;
        QTest::newRow("plain") << true;
    }

    void saveFollowsTheWatermarkSetting()
    {
        QFETCH(bool, removeWatermark);
        // The preference is set before the card exists, and it is not reset afterwards.
        Preferences::standard().setBoolean(PreferenceKeys::shouldRemoveWatermark, removeWatermark);
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images);
        const QImage picture = PictureServer::filled(QColor(0x20, 0x40, 0x60), QSize(512, 512));
        card.show(feedItem(QStringLiteral("to save"), server.serve(QStringLiteral("save.png"), picture)));
        QTRY_VERIFY(!card.cell->picture().isNull());
        const QStringList before = savedFiles();
        // Flushed before counting, so events already queued are in the baseline.
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        const qsizetype events = eventsNamed(QStringLiteral("Save Image Feed Pressed"));

        card.cell->saveButton->click();
        QTRY_VERIFY(qobject_cast<AlertController *>(card.screen->topMostViewController()));
        auto *alert = qobject_cast<AlertController *>(card.screen->topMostViewController());
        QCOMPARE(alert->title(), QStringLiteral("Saved!"));
        QCOMPARE(alert->message(), QStringLiteral("Added your creation to camera roll"));
        const QStringList after = savedFiles();
        QCOMPARE(after.size(), before.size() + 1);
        QString saved;
        // The one name in after but not in before is the file this save wrote.
        for (const QString &name : after)
            if (!before.contains(name))
                saved = name;
        const QImage written(QDir(m_pictures.path()).filePath(saved));
        QCOMPARE(written.size(), QSize(512, 512));
        // The watermark's corner: the picture itself only when the user switched the watermark off.
        const QRect mark = Watermark::rectFor(QSizeF(512, 512)).toAlignedRect();
        bool changed = false;
        // Samples every third pixel of the watermark's rectangle and stops at the first
        // difference.
        for (int y = mark.top(); y <= mark.bottom() && !changed; y += 3)
            for (int x = mark.left(); x <= mark.right() && !changed; x += 3)
                changed = written.pixelColor(x, y) != picture.pixelColor(x, y);
        QCOMPARE(changed, !removeWatermark);
        QCOMPARE(written.pixelColor(10, 10), picture.pixelColor(10, 10));
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        QCOMPARE(eventsNamed(QStringLiteral("Save Image Feed Pressed")), events + 1);
        card.screen->dismiss(false);
    }

    void shareSendsTheStoreLinkPreviewedWithThePicture()
    {
        PictureServer server;
        ImageDownloader images;
        server.allowIn(images);
        Card card(images);
        card.show(feedItem(QStringLiteral("to share"), server.serve(QStringLiteral("share.png"), PictureServer::filled(Qt::magenta))));
        QTRY_VERIFY(!card.cell->picture().isNull());
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        const qsizetype events = eventsNamed(QStringLiteral("Share Image Feed Pressed"));

        card.cell->shareButton->click();
        QTRY_VERIFY(qobject_cast<SharePanel *>(card.screen->topMostViewController()));
        auto *panel = qobject_cast<SharePanel *>(card.screen->topMostViewController());
        // A single shared item, the store address set in initTestCase, with a preview carrying the
        // same address, the app title and the picture.
        QCOMPARE(panel->items().size(), 1);
        QCOMPARE(panel->items().first().url, QUrl(QStringLiteral("https://apps.example.com/pixovera")));
        QCOMPARE(panel->preview().title, QStringLiteral("Pixovera"));
        QCOMPARE(panel->preview().url, QUrl(QStringLiteral("https://apps.example.com/pixovera")));
        QCOMPARE(centreOf(panel->preview().image), QColor(Qt::magenta));
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        QCOMPARE(eventsNamed(QStringLiteral("Share Image Feed Pressed")), events + 1);
        card.screen->dismiss(false);
    }

    void withoutAPictureSaveAndShareDoNothing()
    {
        ImageDownloader images;
        Card card(images);
        card.show(feedItem(QStringLiteral("no picture"), QUrl()));
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        const qsizetype saves = eventsNamed(QStringLiteral("Save Image Feed Pressed"));
        const qsizetype shares = eventsNamed(QStringLiteral("Share Image Feed Pressed"));
        const QStringList before = savedFiles();
        card.cell->saveButton->click();
        card.cell->shareButton->click();
        // Checked right after the clicks and again after the flush, so a presentation that arrives
        // late also fails.
        QVERIFY(!card.screen->presentedViewController());
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        QCOMPARE(savedFiles(), before);
        QVERIFY(!card.screen->presentedViewController());
        QCOMPARE(eventsNamed(QStringLiteral("Save Image Feed Pressed")), saves);
        QCOMPARE(eventsNamed(QStringLiteral("Share Image Feed Pressed")), shares);
    }

    void everyControlHasAName()
    {
        ImageDownloader images;
        Card card(images);
        card.show(feedItem(QStringLiteral("named"), QUrl()));
        QCOMPARE(card.cell->regeneratorButton->accessibleName(), QStringLiteral("Run again"));
        // A screen reader says the words; the titles keep their symbols.
        QCOMPARE(QAccessible::queryAccessibleInterface(card.cell->saveButton)->text(QAccessible::Name), QStringLiteral("Save"));
        QCOMPARE(QAccessible::queryAccessibleInterface(card.cell->shareButton)->text(QAccessible::Name), QStringLiteral("Share"));
        QCOMPARE(card.cell->saveButton->text(), QStringLiteral("Save ↓"));
        QCOMPARE(card.cell->shareButton->text(), QStringLiteral("Share ⌘"));
        QVERIFY(!card.cell->photoImageView->accessibleName().isEmpty());
        // The accessible name is the full text, not the elided one the label may show.
        QCOMPARE(card.cell->createdAtLabel->accessibleName(), card.cell->createdAtLabel->text());
        QCOMPARE(card.cell->patternView->accessibleName(), QStringLiteral("Watercolor"));
        // Each button takes Tab focus, so the card can be worked from the keyboard.
        for (RoundedButton *button : {card.cell->regeneratorButton, card.cell->saveButton, card.cell->shareButton})
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestFeedGenerationCell)
#include "tst_feedgenerationcell.moc"
