/*
 * Checks the share panel: built from a list of links and texts plus a link preview, it offers
 * action buttons titled by accessible name, and each test presents it from the root and presses
 * one. The tests check what each action puts on the clipboard, which actions appear for which
 * items and with or without a link opener, that Open Link hands the link to the opener, the three
 * ways to close, that every action is reached with Tab, and where the panel sits on a phone and on
 * a tablet. The present helper records opened links in m_opened and completions in m_completions,
 * and init writes "left alone" to the clipboard so untouched clipboards can be detected.
 */
#include "PhoneWindow.h"
#include "TestSupport.h"

#include "platform/widgets/PresentationLayer.h"
#include "platform/widgets/SharePanel.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QMimeData>

using Item = SharePanel::Item;
using Activity = SharePanel::Activity;

namespace {

// The link item in every test, and the expected clipboard text and URL list for the copy actions.
const QUrl kStorePage(QStringLiteral("https://apps.example.com/app/pixovera/id1234567890"));
const QString kMessage = QStringLiteral("Check out this art I made with this app called Pixovera");

// Linear search by accessible name; returns the first match, or nullptr when no button has that
// title.
QAbstractButton *actionTitled(SharePanel *panel, const QString &title)
{
    for (QAbstractButton *button : panel->actionButtons()) {
        if (button->accessibleName() == title)
            return button;
    }
    return nullptr;
}

// Keeps the panel's button order, so comparing against a list also checks the order.
QStringList actionTitles(SharePanel *panel)
{
    QStringList titles;
    for (QAbstractButton *button : panel->actionButtons())
        titles.append(button->accessibleName());
    return titles;
}

} // namespace

// Lets the items and activities be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(SharePanel::Item)
Q_DECLARE_METATYPE(SharePanel::Activity)

class SharePanelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(openPhoneWindow(m_window, m_root));
        m_completions.clear();
        m_opened.clear();
        // Something the panel must not touch unless asked to copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
    }
    void cleanup() { m_window.reset(); }

    void copiesWhatItWasGiven_data()
    {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<Activity>("activity");

        const QList<Item> linkAndText{Item::ofLink(kStorePage), Item::ofText(kMessage)};
        // Expected text is the link, a newline, then the message, following the order of the
        // items.
        QTest::newRow("Copy: the link and the text, in order")
            << linkAndText << QStringLiteral("Copy") << kStorePage.toString() + QLatin1Char('\n') + kMessage << QList<QUrl>{kStorePage}
            << Activity::copy;
        QTest::newRow("Copy Link: the link alone")
            << linkAndText << QStringLiteral("Copy Link") << kStorePage.toString() << QList<QUrl>{kStorePage} << Activity::copyLink;
        QTest::newRow("a link alone") << QList<Item>{Item::ofLink(kStorePage)} << QStringLiteral("Copy Link") << kStorePage.toString()
                                      << QList<QUrl>{kStorePage} << Activity::copyLink;
        // With no link among the items, the clipboard must hold no URLs at all.
        QTest::newRow("a text alone: no address on the clipboard")
            << QList<Item>{Item::ofText(kMessage)} << QStringLiteral("Copy") << kMessage << QList<QUrl>{} << Activity::copy;
    }

    void copiesWhatItWasGiven()
    {
        QFETCH(QList<Item>, items);
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QList<QUrl>, urls);
        QFETCH(Activity, activity);

        SharePanel *panel = present(items, false);
        QAbstractButton *button = actionTitled(panel, action);
        // On failure the message lists the titles the panel does offer, joined by commas.
        QVERIFY2(button, qPrintable(actionTitles(panel).join(QLatin1Char(','))));
        QTest::mouseClick(button, Qt::LeftButton);

        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->text(), text);
        // Checked separately from urls(), so an empty URL list still must not report hasUrls.
        QCOMPARE(copied->hasUrls(), !urls.isEmpty());
        QCOMPARE(copied->urls(), urls);
        // Copying is all there is to do: the panel goes, then tells what happened.
        QTRY_VERIFY(!m_root->presentedViewController());
        QCOMPARE(m_completions, QList<Activity>{activity});
        QVERIFY(m_opened.isEmpty());
    }

    void offersWhatFitsTheItems_data()
    {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<bool>("opener");
        QTest::addColumn<QStringList>("actions");

        const QList<Item> linkAndText{Item::ofLink(kStorePage), Item::ofText(kMessage)};
        // Open Link appears only when an opener is set and a link is among the items.
        QTest::newRow("link and text") << linkAndText << true
                                       << QStringList{QStringLiteral("Copy"), QStringLiteral("Copy Link"), QStringLiteral("Open Link")};
        QTest::newRow("no way to open links") << linkAndText << false << QStringList{QStringLiteral("Copy"), QStringLiteral("Copy Link")};
        QTest::newRow("a text cannot be opened") << QList<Item>{Item::ofText(kMessage)} << true << QStringList{QStringLiteral("Copy")};
    }

    void offersWhatFitsTheItems()
    {
        QFETCH(QList<Item>, items);
        QFETCH(bool, opener);
        QFETCH(QStringList, actions);
        SharePanel *panel = present(items, false, opener);
        QCOMPARE(actionTitles(panel), actions);
    }

    void openLinkHandsTheLinkToTheOpener()
    {
        // Text first, link second: Open Link must still find the link whatever its position.
        SharePanel *panel = present({Item::ofText(kMessage), Item::ofLink(kStorePage)}, false);
        QTest::mouseClick(actionTitled(panel, QStringLiteral("Open Link")), Qt::LeftButton);
        QCOMPARE(m_opened, QList<QUrl>{kStorePage});
        QTRY_VERIFY(!m_root->presentedViewController());
        QCOMPARE(m_completions, QList<Activity>{Activity::openLink});
        // Opening must leave the text written in init on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
    }

    void closesWithoutDoingAnything_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << QStringLiteral("close");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("a tap on the backdrop") << QStringLiteral("backdrop");
    }

    void closesWithoutDoingAnything()
    {
        QFETCH(QString, way);
        SharePanel *panel = present({Item::ofLink(kStorePage), Item::ofText(kMessage)}, false);
        if (way == QStringLiteral("close")) {
            QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        } else if (way == QStringLiteral("escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // The top-left corner lies outside the phone panel, so the widget there is expected to
            // be the backdrop; the cast confirms it before the click.
            QWidget *backdrop = m_window->childAt(10, 10);
            QVERIFY(qobject_cast<PresentationLayer *>(backdrop));
            QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(10, 10));
        }
        QTRY_VERIFY(!m_root->presentedViewController());
        // Every way of closing reports Activity::none, once.
        QCOMPARE(m_completions, QList<Activity>{Activity::none});
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
    }

    void everyActionIsReachedWithTheKeyboard()
    {
        SharePanel *panel = present({Item::ofLink(kStorePage), Item::ofText(kMessage)}, false);
        QList<QWidget *> reached;
        // Eight Tab presses are enough to pass the close button and all three actions; reached may
        // hold repeats.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.append(QApplication::focusWidget());
        }
        QVERIFY(reached.contains(panel->closeButton()));
        for (QAbstractButton *action : panel->actionButtons()) {
            QVERIFY2(reached.contains(action), qPrintable(action->accessibleName()));
            QVERIFY(!action->accessibleName().isEmpty());
        }
        QVERIFY(!panel->closeButton()->accessibleName().isEmpty());

        QAbstractButton *copyLink = actionTitled(panel, QStringLiteral("Copy Link"));
        // The earlier checks showed Copy Link is in the Tab chain, so this loop stops on it.
        while (QApplication::focusWidget() != copyLink)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Return on the focused button must act like a click.
        QTest::keyClick(copyLink, Qt::Key_Return);
        QCOMPARE(QGuiApplication::clipboard()->text(), kStorePage.toString());
        QTRY_COMPARE(m_completions, QList<Activity>{Activity::copyLink});
    }

    void sitsWhereTheDeviceShowsSheets_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone: a bottom panel fitted to the content") << false;
        QTest::newRow("tablet: a sheet in the middle") << true;
    }

    void sitsWhereTheDeviceShowsSheets()
    {
        QFETCH(bool, tablet);
        // A tall size where the panel is expected to be placed as a centered sheet.
        if (tablet)
            m_window->resize(820, 1180);
        SharePanel *panel = present({Item::ofLink(kStorePage), Item::ofText(kMessage)}, tablet);
        // The surface the panel sits on is its parent widget, so its geometry is the frame on
        // screen.
        QWidget *surface = panel->parentWidget();
        const QRect frame = surface->geometry();
        QVERIFY(m_window->rect().contains(frame));
        if (tablet) {
            QCOMPARE(frame.center(), m_window->rect().center());
        } else {
            // QRect::bottom() is inclusive: in a window 800 high the last row is 799, so the panel
            // reaches the bottom edge.
            QCOMPARE(frame.bottom(), m_window->height() - 1);
            QCOMPARE(frame.width(), m_window->width());
        }
        // Everything shows: the last action ends inside the panel.
        QAbstractButton *last = panel->actionButtons().last();
        // The last button's top-left mapped into the panel's coordinates, with the button's own
        // size.
        const QRect lastInPanel(last->mapTo(panel, QPoint(0, 0)), last->size());
        QVERIFY(panel->rect().contains(lastInPanel));
        // Less than 60 pixels below the last button means the panel is fitted to its content.
        QVERIFY(panel->height() - lastInPanel.bottom() < 60);
    }

private:
    SharePanel *present(const QList<Item> &items, bool tablet, bool opener = true)
    {
        // The preview carries a title, the store link and a null image.
        auto *panel = new SharePanel(items, LinkPreview{QStringLiteral("Pixovera"), kStorePage, QImage()});
        if (opener)
            panel->setLinkOpener([this](const QUrl &url) { m_opened.append(url); });
        panel->onCompleted = [this](Activity activity) { m_completions.append(activity); };
        // presentFrom returns false when the panel is refused; the helper cannot return a failure,
        // so it aborts.
        if (!panel->presentFrom(m_root, tablet))
            qFatal("the share panel was refused");
        if (!QTest::qWaitFor([panel] { return panel->hasAppeared(); }))
            qFatal("the share panel never came up");
        return panel;
    }

    std::unique_ptr<Window> m_window;
    ViewController *m_root = nullptr;
    // One entry per completion, so duplicate completions show up as a longer list.
    QList<Activity> m_completions;
    QList<QUrl> m_opened;
};

PIXOVERA_WIDGET_TEST_MAIN(SharePanelTest)
#include "tst_sharepanel.moc"
