#pragma once

#include "TaskWait.h"
#include "TestSupport.h"

#include "config/Analytics.h"
#include "config/Preferences.h"
#include "config/RemoteConfigManager.h"
#include "engagement/ReviewManager.h"
#include "engine/GeneratorViewModel.h"
#include "engine/SampleGenerator.h"
#include "engine/StyleCatalogue.h"
#include "engine/UsageTracker.h"
#include "fakes/FakeAirtable.h"
#include "fakes/FakeFal.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeTogether.h"
#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/DeploymentSettings.h"
#include "platform/Haptics.h"
#include "platform/UrlOpener.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/TagListView.h"
#include "platform/widgets/TagView.h"
#include "platform/widgets/Window.h"
#include "ui/common/CaptionView.h"
#include "ui/engagement/ReviewPanelPresenter.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

using namespace std::chrono_literals;

namespace GeneratorTest {

inline const QString kStorePage = QStringLiteral("https://apps.example.com/app/pixovera/id1234567890");
inline const QString kWriteReview = QStringLiteral("https://apps.example.com/app/pixovera/id1234567890?action=write-review");
inline const QString kAirtableBase = QStringLiteral("appGENERATORTST01");
inline const QString kAirtableToken = QStringLiteral("patGENERATORTST01.") + QString(64, QLatin1Char('e'));

// The literal texts people see and services receive.
inline const QStringList kResetPlaceholders{QStringLiteral("Create your own art"), QStringLiteral("Enter your own prompt"),
                                            QStringLiteral("Describe a scene to generate"), QStringLiteral("Write a new prompt")};
inline const QString kFirstPlaceholder = QStringLiteral("Start writing your first prompt here");
inline const QStringList kSamplePrompts{QStringLiteral("An oil painting of cliffs in Positano by the ocean"),
                                        QStringLiteral("Van Gogh's Starry Night"),
                                        QStringLiteral("Cyberpunk Tokyo"),
                                        QStringLiteral("Ancient Roman street"),
                                        QStringLiteral("Ship fighting against raging sea"),
                                        QStringLiteral("Beautiful bird flying in a flower garden")};
inline const QStringList kContentMessages{
    QStringLiteral("Your AI generation contained content that may not be suitable for all audiences. Please try again."),
    QStringLiteral("Please keep in mind your AI generations are viewable on the global feed. Your submitted AI content may "
                   "not be suitable for all audiences.")};
inline const QColor kAccent(0x3B, 0x82, 0xF6);

// Waits are generous: a loaded machine may be slow, never wrong.
constexpr int kWaitMs = 15000;

// Deployment settings are read once per process, so they are set before anything reads them.
inline void setDeploymentEnvironment(const FakeMixpanel &mixpanel, const FakeAirtable &airtable)
{
    qputenv("PIXOVERA_STORE_PAGE_URL", kStorePage.toUtf8());
    qputenv("PIXOVERA_STORE_REVIEW_URL", kWriteReview.toUtf8());
    mixpanel.setAsDeployment();
    airtable.setAsDeployment();
}

// What every test of the generator screen shares for the whole run: the image services, analytics and
// the feedback table on loopback, the store addresses, and recorders of haptics and opened addresses.
class Services final
{
public:
    Services()
        : airtable(kAirtableBase, kAirtableToken)
    {
        setDeploymentEnvironment(mixpanel, airtable);
        MixpanelClient::Options options;
        options.serverUrl = mixpanel.baseUrl();
        options.token = Secret(QStringLiteral("0123456789abcdef0123456789abcdef"));
        options.dataDirectory = DeploymentSettings::dataDirectory();
        options.automaticEvents = false;
        Analytics::start(options);

        feed = std::make_unique<FirestoreDB>(std::make_shared<EmbeddedFeedStore>(m_folder.filePath(QStringLiteral("feed"))));
        downloader = std::make_unique<ImageDownloader>();
        // The result view shows pictures through the coordinator's downloader.
        for (const FakeHttpServer *fake : std::initializer_list<const FakeHttpServer *>{&together, &fal})
            downloader->policy().allowOrigin(fake->baseUrl());
        fal.setQueuedPolls(0);
        fal.setProgressPolls(0);

        m_previousOpener = UrlOpener::shared().setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        m_previousHaptics = Haptics::setObserver([this](const Haptics::Event &event) { haptics.append(event); });
        ReviewManager::shared().setPresenter(&presenter);
        configure();
    }

    ~Services()
    {
        ReviewManager::shared().setPresenter(nullptr);
        Haptics::setObserver(m_previousHaptics);
        UrlOpener::shared().setHandler(m_previousOpener);
    }

    GeneratorViewModel::Services coordinatorServices() const
    {
        GeneratorViewModel::Services services;
        services.feed = feed.get();
        services.downloader = downloader.get();
        services.endpoints = {together.baseUrl().toString(), fal.baseUrl().toString(),
                              QStringLiteral("https://api.openai.invalid")};
        services.together.requestTimeout = 20s;
        services.fal.pollInterval = 10ms;
        services.fal.timeout = 20s;
        return services;
    }

    // Every style goes to Together AI unless a test says otherwise; the daily cap is out of reach.
    void configure(const QHash<QString, QString> &extra = {})
    {
        QHash<QString, QString> entries{{QStringLiteral("shouldUseOpenAI"), QStringLiteral("false")},
                                        {QStringLiteral("shouldUseFalAI"), QStringLiteral("false")},
                                        {QStringLiteral("falAIAPIKey"), QStringLiteral("key-id:key-secret")},
                                        {QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("200")},
                                        {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            entries.insert(it.key(), it.value());
        RemoteConfigManager::shared().config.activate(entries);
        UsageTracker::resetRemoteValues();
    }

    // The events that reached the analytics fake since the last call, flushed first.
    QList<QJsonObject> takeEvents()
    {
        QCoro::waitFor(Analytics::flush(5s));
        return mixpanel.appEventsSince(m_seenEvents);
    }

    static QStringList names(const QList<QJsonObject> &events) { return FakeMixpanel::names(events); }

    static QJsonObject properties(const QJsonObject &event) { return FakeMixpanel::properties(event); }

    // The properties of the one event of that name among these, or an empty object.
    static QJsonObject propertiesOf(const QList<QJsonObject> &events, const QString &name)
    {
        for (const QJsonObject &event : events) {
            if (event.value(QStringLiteral("event")).toString() == name)
                return properties(event);
        }
        return {};
    }

    // A picture of one colour that the Together fake hands out instead of its own, sent after the delay.
    void serveSolidPicture(QSize size, QColor colour, std::chrono::milliseconds delay = 0ms)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QString name = QStringLiteral("/solid/%1.png").arg(++m_solidPictures);
        together.on("GET", QRegularExpression::escape(name),
                    [bytes, delay](const RecordedRequest &) { return FakeResponse::raw(bytes, 200, "image/png").after(delay); });
        QUrl url = together.baseUrl();
        url.setPath(name);
        const QJsonObject answer{{QStringLiteral("id"), QStringLiteral("solid")},
                                 {QStringLiteral("object"), QStringLiteral("list")},
                                 {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                                                 {QStringLiteral("url"), url.toString()}}}}};
        together.answerWith(FakeResponse::json(answer));
    }

    FakeTogether together;
    FakeFal fal;
    FakeMixpanel mixpanel;
    FakeAirtable airtable;
    std::unique_ptr<FirestoreDB> feed;
    std::unique_ptr<ImageDownloader> downloader;
    ReviewPanelPresenter presenter;
    QList<QUrl> opened;
    QList<Haptics::Event> haptics;

private:
    QTemporaryDir m_folder;
    qsizetype m_seenEvents = 0;
    int m_solidPictures = 0;
    UrlOpener::Handler m_previousOpener;
    Haptics::Observer m_previousHaptics;
};

// The generator screen as the root of the key window of a phone (or tablet), launched for the given time. The
// load hook does what the shell's does: counts the launch and starts the review session. Review
// counters start where an after-generation request schedules nothing, so no rating prompt drifts
// into a test that does not ask for one.
class Screen final
{
public:
    explicit Screen(Services &services, qint64 launch = 2, DeviceClass::Idiom idiom = DeviceClass::Idiom::phone)
        : m_services(services)
    {
        Preferences &preferences = Preferences::standard();
        preferences.setValues({{QStringLiteral("appOpenCount"), launch - 1},
                               {QStringLiteral("generatedTodayCount"), 0},
                               {QStringLiteral("lastGeneratedDate"), QVariant()},
                               {QStringLiteral("contentWarningShownCount"), 0},
                               {QStringLiteral("shouldRemoveWatermark"), false},
                               {QStringLiteral("reviewShownCount"), 0},
                               {QStringLiteral("reviewPanelRequestedCount"), 1},
                               {QStringLiteral("reviewPanelShownCountKey"), 1}});
        ReviewManager::shared().cancelScheduledReview();
        ReviewManager::shared().setOnPanelDismiss({});
        services.together.answerWith(FakeTogether::Answer::Url);
        services.together.clearRequests();
        services.fal.setScenario(FakeFal::Scenario::Completes);
        services.fal.clearRequests();
        services.configure();
        services.haptics.clear();
        services.opened.clear();

        DeviceClass::overrideForTesting(idiom);
        window = std::make_unique<Window>();
        window->resize(idiom == DeviceClass::Idiom::tablet ? QSize(820, 1180) : QSize(390, 844));
        screen = new GeneratorViewController(services.coordinatorServices());
        screen->loadHook = [] {
            Preferences::standard().increment(QStringLiteral("appOpenCount"));
            ReviewManager::shared().startSession();
        };
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        exposed = QTest::qWaitForWindowExposed(window.get()) && QTest::qWaitForWindowActive(window.get());
        // The coordinator's first values reach the screen on the next turn of the event loop.
        settle();
    }

    ~Screen()
    {
        ReviewManager::shared().cancelScheduledReview();
        if (screen)
            tryWaitForTask(screen->generatorViewModel.storingSettled(10s), 15000);
        window.reset();
        DeviceClass::overrideForTesting(std::nullopt);
    }

    // Runs what the published values queued for the screen.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    InputBar *inputBar() const { return screen->promptInputBar; }
    QPlainTextEdit *textView() const { return screen->promptInputBar->textView(); }
    QAbstractButton *sendButton() const { return screen->promptInputBar->sendButton(); }
    GeneratorView *resultView() const { return screen->generatorView; }
    GeneratorViewModel &coordinator() const { return screen->generatorViewModel; }
    GeneratorStatus status() const { return screen->generatorViewModel.generatorStatus.value(); }
    std::optional<Generation> generation() const { return screen->generatorViewModel.currentGeneration.value(); }
    QList<TagView *> tags() const { return screen->promptTagList->tagViews(); }

    // The tags drawn in the accent colour, by position.
    QList<int> highlightedTags() const
    {
        QList<int> highlighted;
        const QList<TagView *> all = tags();
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i)->tagBackgroundColor() == kAccent)
                highlighted.append(i);
            else if (all.at(i)->tagBackgroundColor() != QColor(Qt::black))
                highlighted.append(-1); // neither colour: always wrong
        }
        return highlighted;
    }

    // Types as the user does: focus in the prompt, then the keys.
    void type(const QString &text) const
    {
        QTest::mouseClick(textView()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClicks(textView(), text);
    }

    void pressSend() const { QTest::mouseClick(sendButton(), Qt::LeftButton); }

    // Types a prompt and presses send; waits for the request's final status and its reactions.
    GeneratorStatus generate(const QString &prompt)
    {
        type(prompt);
        pressSend();
        return waitForOutcome();
    }

    GeneratorStatus waitForOutcome() const
    {
        if (!QTest::qWaitFor([this] { return status() != GeneratorStatus::loading; }, 2 * kWaitMs))
            return GeneratorStatus::loading;
        settle();
        return status();
    }

    // The alert on top of the screen, once it is fully up.
    AlertController *alert() const
    {
        QPointer<AlertController> shown;
        const bool up = QTest::qWaitFor(
            [&] {
                shown = qobject_cast<AlertController *>(screen->topMostViewController());
                return shown && shown->hasAppeared();
            },
            kWaitMs);
        return up ? shown.data() : nullptr;
    }

    static QStringList buttonTitles(AlertController *alert)
    {
        QStringList titles;
        for (QAbstractButton *button : alert->actionButtons())
            titles.append(button->text());
        return titles;
    }

    // Presses the alert's only button and waits for it to go.
    bool answer(AlertController *alert) const
    {
        QPointer<AlertController> watched(alert);
        QTest::mouseClick(alert->actionButtons().value(0), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !watched || !watched->hasAppeared(); }, kWaitMs)
               && QTest::qWaitFor([this] { return !screen->presentedViewController(); }, kWaitMs);
    }

    std::unique_ptr<Window> window;
    QPointer<GeneratorViewController> screen;
    bool exposed = false;

private:
    Services &m_services;
};

} // namespace GeneratorTest
