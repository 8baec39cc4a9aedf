/*
 * Tests the settings list in its bottom panel: the seven rows' titles, icons and geometry, the two
 * toggle rows and the preferences they write, screen-reader and keyboard access, and what choosing
 * each row opens, sends or logs. initTestCase makes m_mixpanel and m_airtable the deployment's
 * services, sets the store, other-app and support addresses through environment variables, and
 * installs a UrlOpener handler that records each address in m_opened and returns m_openWorks;
 * cleanupTestCase puts the previous handler back. Panel builds a fresh window, root controller,
 * MailComposer and settings controller per test and dismisses them on destruction. Analytics are
 * checked by taking a baseline from flushedEvents before acting and reading eventsSince after
 * flushing again.
 */
#include "TestSupport.h"

#include "config/Analytics.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "fakes/FakeAirtable.h"
#include "fakes/FakeMixpanel.h"
#include "platform/Haptics.h"
#include "platform/MailComposer.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/BottomPanelPresentation.h"
#include "platform/widgets/SharePanel.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/ToggleSwitch.h"
#include "platform/widgets/Window.h"
#include "ui/engagement/SettingsPanelLayout.h"
#include "ui/engagement/SettingsToggleCell.h"
#include "ui/engagement/SettingsViewController.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>

using namespace std::chrono_literals;

namespace {

const QString kBase = QStringLiteral("appSETTINGSPANEL01");
const QString kToken = QStringLiteral("patSETTINGSPANEL01.") + QString(64, QLatin1Char('e'));

// The settings in their bottom panel over a phone-sized window; mail as the test says.
struct Panel
{
    // The default reports no mail program, so choosing Contact Us shows the alert unless a test
    // passes another function.
    explicit Panel(std::function<bool()> canSendMail = [] { return false; })
        : root(new ViewController)
        , mail(UrlOpener::shared(), std::move(canSendMail))
        , settings(new SettingsViewController(mail, root))
    {
        // 390 × 844 points; the 390 width is what the row rectangles and the switch position are
        // compared against.
        window.resize(390, 844);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        settings->hide();
        // Presented without animation so the rows can be inspected as soon as the constructor
        // returns.
        root->present(settings, SettingsPanelLayout::makePresentation(), false);
    }
    // Dismissed without animation so the next test's Panel starts on a clean root.
    ~Panel() { root->dismiss(false); }

    TableViewCell *row(int index) const { return settings->settingsTableView->cellForRow(index); }
    // The static_cast assumes the watermark row is a SettingsToggleCell, which
    // sevenRowsUnderTheHeader checks with qobject_cast.
    SettingsToggleCell *watermarkRow() const { return static_cast<SettingsToggleCell *>(row(SettingsViewController::watermarkRow)); }
    // Calls the selection handler directly, skipping mouse and focus handling.
    void choose(int index) const { settings->didSelectRow(settings->settingsTableView, index); }
    ViewController *top() const { return root->topMostViewController(); }

    Window window;
    ViewController *root;
    // Declared before settings because members are built in declaration order and the settings
    // controller is given mail by reference.
    MailComposer mail;
    SettingsViewController *settings;
};

// A new Preferences on the same file path bypasses whatever the standard instance holds, so it
// proves the value reached the file.
bool storedWatermarkSetting()
{
    // Read back from the file, as the next launch would.
    return Preferences(Preferences::standard().filePath()).boolean(PreferenceKeys::shouldRemoveWatermark);
}

} // namespace

class TestSettingsViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeMixpanel> m_mixpanel;
    std::unique_ptr<FakeAirtable> m_airtable;
    QList<QUrl> m_opened;
    bool m_openWorks = true;
    UrlOpener::Handler m_previousOpener;

    // Names of accepted events from index from onward; callers flush first so the list is
    // complete.
    QStringList eventsSince(qsizetype from) const
    {
        QStringList names;
        const QList<QJsonObject> events = m_mixpanel->acceptedEvents();
        for (qsizetype i = from; i < events.size(); ++i)
            names.append(events.at(i).value(QStringLiteral("event")).toString());
        return names;
    }
    qsizetype flushedEvents() const
    {
        // A flush that does not finish within 5 s aborts the whole run, since every later event
        // count would be wrong.
        if (!QCoro::waitFor(Analytics::flush(5s)))
            qFatal("analytics did not flush");
        return m_mixpanel->acceptedEvents().size();
    }

private slots:
    void initTestCase()
    {
        m_mixpanel = std::make_unique<FakeMixpanel>();
        m_airtable = std::make_unique<FakeAirtable>(kBase, kToken);
        m_mixpanel->setAsDeployment();
        m_airtable->setAsDeployment();
        qputenv("PIXOVERA_STORE_PAGE_URL", QByteArrayLiteral("https://apps.example.com/pixovera"));
        qputenv("PIXOVERA_STORE_REVIEW_URL", QByteArrayLiteral("itms-apps://apps.example.com/pixovera?action=write-review"));
        // An address the desktop must not open.
        qputenv("PIXOVERA_LOOMWISE_URL", QByteArrayLiteral("file:///usr/bin/loomwise"));
        qputenv("PIXOVERA_SUPPORT_EMAIL", QByteArrayLiteral("help@pixovera.test"));
        Analytics::start();
        // setHandler returns the earlier handler, kept so cleanupTestCase can restore it.
        m_previousOpener = UrlOpener::shared().setHandler([this](const QUrl &url) {
            m_opened.append(url);
            return m_openWorks;
        });
    }

    void cleanupTestCase()
    {
        UrlOpener::shared().setHandler(m_previousOpener);
        // Sends any remaining events within 5 s before the run ends.
        QVERIFY(QCoro::waitFor(Analytics::finish(5s)));
    }

    void init()
    {
        // Every test starts with no recorded addresses and an opener that succeeds.
        m_opened.clear();
        m_openWorks = true;
    }

    void sevenRowsUnderTheHeader()
    {
        Panel panel;
        TableView *table = panel.settings->settingsTableView;
        QCOMPARE(table->numberOfRows(), 7);
        const QStringList titles{QStringLiteral("Share with a friend"), QStringLiteral("Submit feedback"),
                                 QStringLiteral("Review on App Store"), QStringLiteral("Remove Watermark"),
                                 QStringLiteral("Try out Loomwise"), QStringLiteral("Contact Us"),
                                 QStringLiteral("Share new pictures to the global feed")};
        const QStringList emoji{QStringLiteral("❤️"), QStringLiteral("📣"), QStringLiteral("⭐️"),
                                QStringLiteral("🌎"), QStringLiteral("👕"), QStringLiteral("📫"), QStringLiteral("🌐")};
        for (int row = 0; row < 7; ++row) {
            TableViewCell *cell = panel.row(row);
            QCOMPARE(cell->text(), titles.at(row));
            QCOMPARE(cell->accessibleName(), titles.at(row));
            QCOMPARE(SettingsViewController::emoji(row), emoji.at(row));
            // Rows are 44 points tall below the 40-point header: row 6 spans y 304 to 348, full
            // window width.
            QCOMPARE(table->rectForRow(row), QRect(0, 40 + 44 * row, 390, 44));
            // The emoji drawn into a 30 × 30-point picture at the window's scale.
            const QPixmap icon = cell->image();
            QCOMPARE(icon.deviceIndependentSize(), QSizeF(30, 30));
            QCOMPARE(icon.devicePixelRatio(), panel.window.devicePixelRatioF());
            const QImage pixels = icon.toImage();
            // More than a tenth of the pixels must have some alpha, e.g. above 360 of a 60 × 60
            // image at ratio 2, and the top-left corner must stay transparent.
            int drawn = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    drawn += qAlpha(pixels.pixel(x, y)) > 0 ? 1 : 0;
            QVERIFY2(drawn > pixels.width() * pixels.height() / 10, qPrintable(titles.at(row)));
            QCOMPARE(pixels.pixelColor(0, 0).alpha(), 0);
        }
        QVERIFY(qobject_cast<SettingsToggleCell *>(panel.row(SettingsViewController::watermarkRow)));
        QVERIFY(qobject_cast<SettingsToggleCell *>(panel.row(SettingsViewController::sharingRow)));
        auto *header = panel.settings->findChild<QLabel *>(QStringLiteral("settingsHeaderLabel"));
        QVERIFY(header);
        QCOMPARE(header->text(), QStringLiteral("Settings"));
        QCOMPARE(header->geometry().topLeft(), QPoint(15, 0));
        QCOMPARE(header->height(), 40);
        // The seven rows fit in the panel's 390 points: the list does not scroll.
        QVERIFY(!table->isScrollEnabled());
    }

    // On by default (pictures go to the feed, as they always did); off keeps new pictures private.
    void theSharingSwitchStoresThePrivacySetting()
    {
        // An empty QVariant clears the key, so the switch shows its default.
        Preferences::standard().setValues({{QStringLiteral("keepNewPicturesPrivate"), QVariant()}});
        Panel panel;
        auto *cell = static_cast<SettingsToggleCell *>(panel.row(SettingsViewController::sharingRow));
        ToggleSwitch *toggle = cell->toggleSwitch;
        // Checked means sharing on, the opposite of the stored keepNewPicturesPrivate: turning it
        // off stores true.
        QVERIFY(toggle->isChecked());
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Share new pictures to the global feed"));
        const bool watermark = Preferences::standard().boolean(QStringLiteral("shouldRemoveWatermark"));
        toggle->click();
        QCOMPARE(Preferences::standard().boolean(QStringLiteral("keepNewPicturesPrivate")), true);
        // Its own setting only.
        QCOMPARE(Preferences::standard().boolean(QStringLiteral("shouldRemoveWatermark")), watermark);
        toggle->click();
        QCOMPARE(Preferences::standard().boolean(QStringLiteral("keepNewPicturesPrivate")), false);
    }

    void theSwitchStoresTheWatermarkSettingAtOnce()
    {
        // Cleared so the switch starts from its unset default.
        Preferences::standard().setValues({{PreferenceKeys::shouldRemoveWatermark, QVariant()}});
        Panel panel;
        ToggleSwitch *toggle = panel.watermarkRow()->toggleSwitch;
        QVERIFY(!toggle->isChecked()); // never set: off
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Remove Watermark"));
        // At the trailing edge, 16 points in.
        const QRect track(toggle->mapTo(panel.watermarkRow(), QPoint((toggle->width() - ToggleSwitch::kWidth) / 2, 0)),
                          QSize(ToggleSwitch::kWidth, 1));
        QCOMPARE(track.right() + 1, 390 - 16);
        const qsizetype before = flushedEvents();

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isChecked());
        QVERIFY(storedWatermarkSetting());
        // Flushed before reading so the toggle's event is among the accepted ones.
        flushedEvents();
        QCOMPARE(eventsSince(before), QStringList{QStringLiteral("Remove Watermark Setting Toggle")});

        // From the keyboard as well.
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(!toggle->isChecked());
        QVERIFY(!storedWatermarkSetting());

        // And through a screen reader's toggle, which flips the switch without a click.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(toggle->isChecked());
        QVERIFY(accessible->state().checked);
        QVERIFY(storedWatermarkSetting());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!storedWatermarkSetting());

        // The row around the switch does nothing.
        QTest::mouseClick(panel.watermarkRow(), Qt::LeftButton, {}, QPoint(100, 22));
        QVERIFY(!toggle->isChecked());
        QVERIFY(!storedWatermarkSetting());
        flushedEvents();
        // Four events: the click, the Space key and the two accessible toggles; the row click adds
        // none.
        QCOMPARE(eventsSince(before).size(), 4);
    }

    // A screen reader meets the rows as buttons named by their titles (no emoji), which it can press.
    void rowsAreButtonsToAScreenReader()
    {
        Panel panel;
        const QStringList titles{QStringLiteral("Share with a friend"), QStringLiteral("Submit feedback"),
                                 QStringLiteral("Review on App Store"), QStringLiteral("Remove Watermark"),
                                 QStringLiteral("Try out Loomwise"), QStringLiteral("Contact Us")};
        // Only the first six rows are checked here.
        for (int row = 0; row < 6; ++row) {
            QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(panel.row(row));
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), titles.at(row));
            if (row == SettingsViewController::watermarkRow)
                continue; // the switch inside is the control
            QCOMPARE(cell->role(), QAccessible::PushButton);
            QVERIFY(cell->actionInterface());
            QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        // Pressing the review row through its accessible action opens one address with the
        // write-review query.
        QAccessibleInterface *review = QAccessible::queryAccessibleInterface(panel.row(SettingsViewController::reviewRow));
        review->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().query(), QStringLiteral("action=write-review"));
    }

    // The inner scope ends the first Panel so its controller is dismissed before the second part.
    void theSwitchShowsTheStoredValueWheneverItIsDrawn()
    {
        Preferences::standard().setBoolean(PreferenceKeys::shouldRemoveWatermark, true);
        {
            Panel panel;
            QVERIFY(panel.watermarkRow()->toggleSwitch->isChecked());
        }
        // Changed while the panel was closed: the next opening shows it.
        auto *root = new ViewController;
        Window window;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        MailComposer mail(UrlOpener::shared(), [] { return false; });
        auto *settings = new SettingsViewController(mail, root);
        settings->hide();
        root->present(settings, SettingsPanelLayout::makePresentation(), false);
        QVERIFY(static_cast<SettingsToggleCell *>(settings->settingsTableView->cellForRow(3))->toggleSwitch->isChecked());
        root->dismiss(false);
        // Waits until fully dismissed before changing the preference and presenting again.
        QTRY_VERIFY(!settings->presentingViewController());
        Preferences::standard().setBoolean(PreferenceKeys::shouldRemoveWatermark, false);
        root->present(settings, SettingsPanelLayout::makePresentation(), false);
        QVERIFY(!static_cast<SettingsToggleCell *>(settings->settingsTableView->cellForRow(3))->toggleSwitch->isChecked());
        root->dismiss(false);
    }

    // With mail and an opener that works, the mailto address opens and no alert shows; without
    // mail nothing opens and the alert shows; with mail but an opener that fails, the address is
    // tried and the alert shows.
    void contactUs_data()
    {
        QTest::addColumn<bool>("canSendMail");
        QTest::addColumn<bool>("openWorks");
        QTest::addColumn<bool>("alert");
        QTest::newRow("mail program") << true << true << false;
        QTest::newRow("no mail program") << false << true << true;
        QTest::newRow("mail program that does not open") << true << false << true;
    }

    void contactUs()
    {
        QFETCH(bool, canSendMail);
        QFETCH(bool, openWorks);
        QFETCH(bool, alert);
        m_openWorks = openWorks;
        Panel panel([canSendMail] { return canSendMail; });
        const qsizetype before = flushedEvents();

        panel.choose(SettingsViewController::contactRow);
        if (canSendMail) {
            QCOMPARE(m_opened.size(), 1);
            // The subject's space is percent-encoded as %20 in the fully encoded form.
            QCOMPARE(m_opened.first().toString(QUrl::FullyEncoded), QStringLiteral("mailto:help@pixovera.test?subject=Pixovera%20Support"));
        } else {
            QVERIFY(m_opened.isEmpty());
        }
        auto *shown = qobject_cast<AlertController *>(panel.top());
        QCOMPARE(shown != nullptr, alert);
        if (shown) {
            QCOMPARE(shown->title(), QStringLiteral("Mail not configured"));
            QCOMPARE(shown->message(), QStringLiteral("You don't seem to have mail configured on your phone. Try sending an email to "
                                                      "help@pixovera.test directly"));
            QCOMPARE(shown->actionButtons().size(), 1);
            QCOMPARE(shown->actionButtons().first()->text(), QStringLiteral("Cancel"));
            shown->actionButtons().first()->click();
            // Cancel closes the alert and the settings are top-most again.
            QTRY_COMPARE(panel.top(), static_cast<ViewController *>(panel.settings));
        }
        flushedEvents();
        // One event in every row, whether or not the mail opened.
        QCOMPARE(eventsSince(before), QStringList{QStringLiteral("Selected email support")});
    }

    void storePagesOpenWhenTheDesktopCan()
    {
        Panel panel;
        const qsizetype before = flushedEvents();
        // The review address set in the environment uses the itms-apps scheme but reaches the
        // opener as https with the same host, path and query; this row sends no event.
        panel.choose(SettingsViewController::reviewRow);
        // The store's own address is opened as its web page.
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://apps.example.com/pixovera?action=write-review"))});
        flushedEvents();
        QCOMPARE(eventsSince(before), QStringList());

        // This row's address is the file address from initTestCase: nothing is handed to the
        // opener, yet the event is sent and the settings stay on top.
        panel.choose(SettingsViewController::loomwiseRow);
        QCOMPARE(m_opened.size(), 1); // a file address is never handed on
        flushedEvents();
        QCOMPARE(eventsSince(before), QStringList{QStringLiteral("Selected open Loomwise")});
        QCOMPARE(panel.top(), static_cast<ViewController *>(panel.settings));
    }

    void shareSendsTheStoreLink()
    {
        Panel panel;
        const qsizetype before = flushedEvents();
        panel.choose(SettingsViewController::shareRow);
        // Polled in case the share panel appears after the selection returns.
        QTRY_VERIFY(qobject_cast<SharePanel *>(panel.top()));
        auto *share = qobject_cast<SharePanel *>(panel.top());
        QCOMPARE(share->items().size(), 1);
        QCOMPARE(share->items().first().url, QUrl(QStringLiteral("https://apps.example.com/pixovera")));
        QCOMPARE(share->preview().title, QStringLiteral("Pixovera"));
        QCOMPARE(share->preview().url, QUrl(QStringLiteral("https://apps.example.com/pixovera")));
        QVERIFY(!share->preview().image.isNull()); // the application's picture
        flushedEvents();
        QCOMPARE(eventsSince(before), QStringList{QStringLiteral("Selected share app from settings")});
        // Closed here so the Panel destructor dismisses only the settings.
        share->dismiss(false);
    }

    void suggestionsAreSentFromTheForm()
    {
        Panel panel;
        QList<Haptics::Event> haptics;
        // setObserver returns the previous observer, restored at the end.
        const Haptics::Observer previous = Haptics::setObserver([&](const Haptics::Event &event) { haptics.append(event); });
        const qsizetype before = flushedEvents();
        // Chooses the feedback row, checks the form, fills the field and clicks the second button,
        // Submit after Cancel, then waits for the settings to be top-most again; a failed QVERIFY
        // inside only returns from the lambda.
        auto submit = [&](const QString &text) {
            panel.choose(SettingsViewController::feedbackRow);
            auto *form = qobject_cast<AlertController *>(panel.top());
            QVERIFY(form);
            QCOMPARE(form->title(), QStringLiteral("Send Suggestion"));
            QCOMPARE(form->message(), QStringLiteral("Send us feedback on what you'd like to see in the app"));
            QCOMPARE(form->textFields().size(), 1);
            QCOMPARE(form->textFields().first()->placeholderText(), QStringLiteral("Enter suggestion"));
            QStringList buttons;
            for (QAbstractButton *button : form->actionButtons())
                buttons.append(button->text());
            QCOMPARE(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Submit")}));
            form->textFields().first()->setText(text);
            form->actionButtons().at(1)->click();
            QTRY_COMPARE(panel.top(), static_cast<ViewController *>(panel.settings));
        };

        // An empty field sends nothing.
        submit(QString());
        flushedEvents();
        QCOMPARE(eventsSince(before), QStringList());
        QVERIFY(m_airtable->acceptedRecords(QStringLiteral("feedback")).isEmpty());

        LogCapture log;
        submit(QStringLiteral("More styles, please"));
        // The record is posted asynchronously, so the count is polled.
        QTRY_COMPARE(m_airtable->acceptedRecords(QStringLiteral("feedback")).size(), 1);
        QCOMPARE(m_airtable->acceptedRecords(QStringLiteral("feedback")).first().value(QStringLiteral("suggestions")).toString(),
                 QStringLiteral("More styles, please"));
        QVERIFY(log.contains(QStringLiteral("Suggestion: More styles, please")));
        flushedEvents();
        QCOMPARE(eventsSince(before), QStringList{QStringLiteral("Submitted suggestion")});
        // The last accepted event carries the suggestion in its properties.
        QCOMPARE(m_mixpanel->acceptedEvents().last().value(QStringLiteral("properties")).toObject().value(QStringLiteral("suggestion")).toString(),
                 QStringLiteral("More styles, please"));
        // The panel stays open; a desktop has nothing to feel.
        QCOMPARE(panel.settings->presentingViewController(), panel.root);
        for (const Haptics::Event &event : haptics)
            QVERIFY(event.kind != Haptics::Event::Kind::continuous);
        Haptics::setObserver(previous);
    }

    void rowsAreChosenFromTheKeyboard()
    {
        Panel panel;
        // Waits for the window to be active, since focus only moves within an active window.
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        // The keys start on the first row.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel.row(0)));
        // Tab walks the rows, with the switch in place of its row.
        QList<QWidget *> stops;
        // Five Tab presses from row 0 give six stops; row 3's stop is its switch, not the row.
        panel.row(0)->setFocus(Qt::TabFocusReason);
        stops.append(QApplication::focusWidget());
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops.append(QApplication::focusWidget());
        }
        QCOMPARE(stops, (QList<QWidget *>{panel.row(0), panel.row(1), panel.row(2), panel.watermarkRow()->toggleSwitch,
                                          panel.row(4), panel.row(5)}));
        // Return on row 5, Contact Us, with the default mail check shows the mail alert.
        QTest::keyClick(panel.row(5), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<AlertController *>(panel.top()));
        QCOMPARE(qobject_cast<AlertController *>(panel.top())->title(), QStringLiteral("Mail not configured"));
        // Closed without animation before the Panel destructor runs.
        qobject_cast<AlertController *>(panel.top())->dismiss(false);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestSettingsViewController)
#include "tst_settingsviewcontroller.moc"
