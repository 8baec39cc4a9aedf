/*
 * Tests the welcome sheet's page view on its own, driven through WelcomeSheetDriver: timed row
 * reveals with haptic ticks, text sizes by device class, which thing the optional button does,
 * moving between pages, colours sampled from the screen, markup shown as text, scrolling and the
 * bottom fade, keyboard focus, the accessible elements and swipe requests. show() builds a fresh
 * view and driver for each test, and a second call replaces both; cleanup() drops the driver
 * before the view it drives. m_events gathers impact haptics from the observer installed in
 * initTestCase() and calls of the view's dismiss callback, in order, and init() empties it before
 * every test.
 */
#include "TestSupport.h"

#include "fakes/FakeHttpServer.h"
#include "fakes/FakePictures.h"

#include "platform/Haptics.h"
#include "platform/widgets/DeviceClass.h"
#include "ui/WelcomeSheetDriver.h"
#include "ui/onboarding/welcome/OptionalButtonView.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QQmlEngine>

#include <memory>

namespace {

// Every row has the same symbol; the tint is left to the platform unless given, and the content
// defaults to one short sentence.
WelcomeSheetPageRow row(const QString &title, std::optional<QColor> tint = std::nullopt,
                        const QString &content = QStringLiteral("A short sentence."))
{
    return WelcomeSheetPageRow::withSymbol(title, content, QStringLiteral("heart.fill"), tint);
}

WelcomeSheetPage page(const QString &title, const QList<WelcomeSheetPageRow> &rows, WelcomeSheetPage::Options options = {})
{
    return WelcomeSheetPage::build(title, rows, std::move(options));
}

// A page with more rows than the sheet can show at once.
WelcomeSheetPage overflowingPage()
{
    QList<WelcomeSheetPageRow> many;
    for (int index = 0; index < 40; ++index)
        many.append(row(QStringLiteral("Row %1").arg(index)));
    return page(QStringLiteral("Many"), many);
}

// Allows each of red, green and blue to differ by up to 3 and ignores alpha; for example 0x00,
// 0x7A, 0xFF matches 0x02, 0x7C, 0xFD.
bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 3 && qAbs(actual.green() - expected.green()) <= 3
        && qAbs(actual.blue() - expected.blue()) <= 3;
}

// Hex ARGB text of a sampled colour, given as the failure message of the pixel checks.
QByteArray describe(const QColor &color)
{
    return color.name(QColor::HexArgb).toUtf8();
}

} // namespace

// Receives what the sheet hands to the desktop's URL opener.
class UrlSink : public QObject
{
    Q_OBJECT

public:
    // Collects every address the sheet hands on, in order.
    QList<QUrl> opened;

public slots:
    // A slot so that QDesktopServices can call it by name once it is registered as the https
    // handler; openUrl then reaches this list instead of the desktop.
    void open(const QUrl &url) { opened.append(url); }
};

class TestWelcomeSheetView : public QObject
{
    Q_OBJECT

    std::unique_ptr<WelcomeSheetView> m_view;
    // Declared after the view, so that even without cleanup() the driver is destroyed before the
    // view it points at.
    std::unique_ptr<WelcomeSheetDriver> m_driver;
    QStringList m_events; // haptics and dismissals, in order
    // The observer that was in place before the test case, put back in cleanupTestCase().
    Haptics::Observer m_previousObserver;

    // The returned reference is to this call's driver; after a second show() in the same test the
    // later checks go through m_driver.
    WelcomeSheetDriver &show(const QList<WelcomeSheetPage> &pages, QSize size = QSize(390, 844))
    {
        // The dismiss callback only records "dismiss": closing the sheet is left to whoever hosts
        // the view.
        m_view = std::make_unique<WelcomeSheetView>(pages, [this] { m_events.append(QStringLiteral("dismiss")); });
        m_view->resize(size);
        m_view->show();
        m_driver = std::make_unique<WelcomeSheetDriver>(m_view.get());
        // The result is ignored: tests that need an active window wait for that themselves.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_view.get());
        return *m_driver;
    }

    int count(const QString &event) const { return int(m_events.count(event)); }

private slots:
    void initTestCase()
    {
        // Keeps only impact events and names them: a light impact gives "light", every other
        // impact style gives "medium".
        m_previousObserver = Haptics::setObserver([this](const Haptics::Event &event) {
            if (event.kind != Haptics::Event::Kind::impact)
                return;
            m_events.append(event.style == Haptics::Impact::light ? QStringLiteral("light") : QStringLiteral("medium"));
        });
    }

    void cleanupTestCase() { Haptics::setObserver(m_previousObserver); }

    void init() { m_events.clear(); }

    void cleanup()
    {
        // The driver goes first because it refers to the view.
        m_driver.reset();
        m_view.reset();
    }

    // The view creates its Qt Quick widget and QML engine only when it is first shown.
    void noQtQuickUntilShown()
    {
        WelcomeSheetView view({page(QStringLiteral("Hello"), {row(QStringLiteral("A"))})});
        QVERIFY(!view.quickWidget());
        QVERIFY(view.findChildren<QQmlEngine *>().isEmpty());
        view.show();
        QVERIFY(view.quickWidget());
        QVERIFY(view.quickWidget()->rootObject());
    }

    void rowsShowOneBySecond()
    {
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Hello"), {row(QStringLiteral("A")), row(QStringLiteral("B")), row(QStringLiteral("C"))})});
        // The default gap between row reveals is 1000 ms.
        QCOMPARE(sheet.root()->property("revealInterval").toInt(), 1000);
        const QList<QQuickItem *> rows = sheet.rows();
        QCOMPARE(rows.size(), 3);
        for (QQuickItem *row : rows) {
            // Before the reveal every row is fully transparent and shifted by 20.
            QCOMPARE(WelcomeSheetDriver::parts(row)->opacity(), 0.0);
            QCOMPARE(WelcomeSheetDriver::parts(row)->property("shift").toReal(), 20.0);
        }
        // -1 means no row has been revealed yet.
        QCOMPARE(sheet.topPage()->property("animationProgress").toInt(), -1);

        // Each tick reveals exactly the next row.
        QList<int> progressAtTick;
        // A temporary observer records the progress at each light tick: with three rows the ticks
        // see -1, 0 and 1, so each tick fires just before its row is revealed.
        Haptics::setObserver([&](const Haptics::Event &event) {
            if (event.kind == Haptics::Event::Kind::impact && event.style == Haptics::Impact::light)
                progressAtTick.append(sheet.topPage()->property("animationProgress").toInt());
        });
        // Shortens the gap to 30 ms so the whole reveal takes well under a second.
        sheet.revealEvery(30);
        QTRY_COMPARE(sheet.topPage()->property("animationProgress").toInt(), 2);
        // Installs the fixture's recording observer again in place of the temporary one.
        initTestCase();
        QCOMPARE(progressAtTick, (QList<int>{-1, 0, 1}));
        for (QQuickItem *row : rows) {
            QTRY_COMPARE(WelcomeSheetDriver::parts(row)->opacity(), 1.0);
            QTRY_COMPARE(WelcomeSheetDriver::parts(row)->property("shift").toReal(), 0.0);
        }
        // Once the last row is shown the reveal timer stops.
        QVERIFY(!sheet.topPage()->findChild<QObject *>(QStringLiteral("revealTimer"))->property("running").toBool());
    }

    void titleAndRowSizes_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("titleSize");
        QTest::addColumn<int>("rowTitleSize");
        QTest::addColumn<int>("rowContentSize");
        // Phone: page title 36, row title 17, row content 15 pixels; tablet: 48, 27 and 20,
        // measured on a 607 by 738 sheet.
        QTest::newRow("phone") << false << 36 << 17 << 15;
        QTest::newRow("tablet") << true << 48 << 27 << 20;
    }

    void titleAndRowSizes()
    {
        QFETCH(bool, tablet);
        QFETCH(int, titleSize);
        QFETCH(int, rowTitleSize);
        QFETCH(int, rowContentSize);
        DeviceClass::overrideForTesting(tablet ? DeviceClass::Idiom::tablet : DeviceClass::Idiom::phone);
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Global Feed"), {row(QStringLiteral("Short"), std::nullopt, QStringLiteral("Brief."))})},
                                         tablet ? QSize(607, 738) : QSize(390, 844));
        // Set back to phone right after show(); the tablet sizes still show, so the sizes are
        // chosen when the view is built.
        DeviceClass::overrideForTesting(DeviceClass::Idiom::phone);
        QQuickItem *title = sheet.item(QStringLiteral("pageTitle"));
        QCOMPARE(title->property("font").value<QFont>().pixelSize(), titleSize);
        // A title that fits stays on one line, centred.
        QCOMPARE(title->property("lineCount").toInt(), 1);
        // Centred to within one pixel of the middle of the Qt Quick widget.
        QVERIFY(qAbs(sheet.centre(title).x() - sheet.quick()->width() / 2) <= 1);
        QQuickItem *rowTitle = WelcomeSheetDriver::items(sheet.rows().first(), QStringLiteral("rowTitle")).value(0);
        QQuickItem *rowContent = WelcomeSheetDriver::items(sheet.rows().first(), QStringLiteral("rowContent")).value(0);
        QCOMPARE(rowTitle->property("font").value<QFont>().pixelSize(), rowTitleSize);
        QCOMPARE(rowTitle->property("lineCount").toInt(), 1);
        QCOMPARE(rowContent->property("font").value<QFont>().pixelSize(), rowContentSize);
        QCOMPARE(rowContent->property("lineCount").toInt(), 1);
    }

    // With no rows the reveal timer exists but never starts, the main button is visible at once
    // and no haptic fires.
    void pageWithoutRowsSchedulesNothing()
    {
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Only a title"), {})});
        QObject *timer = sheet.topPage()->findChild<QObject *>(QStringLiteral("revealTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->property("running").toBool());
        QVERIFY(sheet.rows().isEmpty());
        QVERIFY(sheet.item(QStringLiteral("mainButton"))->isVisible());
        QVERIFY(m_events.isEmpty());
    }

    void optionalButtonShows_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shown");
        // The optional button shows only when the flag is set and there is a title; either alone
        // leaves it hidden.
        QTest::newRow("flag and title") << true << QStringLiteral("More") << true;
        QTest::newRow("flag without title") << true << QString() << false;
        QTest::newRow("title without flag") << false << QStringLiteral("More") << false;
    }

    void optionalButtonShows()
    {
        QFETCH(bool, flag);
        QFETCH(QString, title);
        QFETCH(bool, shown);
        WelcomeSheetPage built = page(QStringLiteral("Hello"), {});
        built.isShowingOptionalButton = flag;
        // The "flag without title" row leaves the title unset rather than setting an empty string.
        if (!title.isEmpty())
            built.optionalButtonTitle = title;
        WelcomeSheetDriver &sheet = show({built});
        QCOMPARE(sheet.item(QStringLiteral("optionalButton"))->isVisible(), shown);
    }

    void optionalButtonDoesTheFirstThatApplies_data()
    {
        QTest::addColumn<bool>("hasView");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("hasUrl");
        QTest::addColumn<QString>("outcome");
        // Precedence: a view beats an action, an action beats an address, and with none of them
        // the press does nothing.
        QTest::newRow("view, action and address") << true << true << true << QStringLiteral("view");
        QTest::newRow("action and address") << false << true << true << QStringLiteral("action");
        QTest::newRow("address") << false << false << true << QStringLiteral("url");
        QTest::newRow("nothing") << false << false << false << QStringLiteral("nothing");
    }

    void optionalButtonDoesTheFirstThatApplies()
    {
        QFETCH(bool, hasView);
        QFETCH(bool, hasAction);
        QFETCH(bool, hasUrl);
        QFETCH(QString, outcome);
        UrlSink urls;
        // The sink is a local, so the handler is unset at the end before the sink goes out of
        // scope.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
        int actions = 0;
        int viewsBuilt = 0;
        WelcomeSheetPage::Options options;
        options.optionalButtonTitle = QStringLiteral("Learn more");
        if (hasView)
            options.optionalButtonView = [&viewsBuilt] { ++viewsBuilt; return new QWidget; };
        if (hasAction)
            options.optionalButtonAction = [&actions] { ++actions; };
        if (hasUrl)
            options.optionalButtonURL = QUrl(QStringLiteral("https://example.com/more"));
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Hello"), {}, options)});

        // Counts optional views shown, which must be one only in the "view" row.
        QSignalSpy optionalViews(m_view.get(), &WelcomeSheetView::optionalViewChanged);
        sheet.click(sheet.item(QStringLiteral("optionalButton")));
        if (outcome == QStringLiteral("view"))
            QTRY_VERIFY(m_view->optionalView());
        else if (outcome == QStringLiteral("action"))
            QTRY_COMPARE(actions, 1);
        else if (outcome == QStringLiteral("url"))
            QTRY_COMPARE(urls.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/more"))}));
        // The press is handled from the event queue; once it has been, nothing else may have happened.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Exact counts show that only the winning choice ran: in the "action and address" row, for
        // example, actions is 1 and no address was opened.
        QCOMPARE(viewsBuilt, outcome == QStringLiteral("view") ? 1 : 0);
        QCOMPARE(actions, outcome == QStringLiteral("action") ? 1 : 0);
        QCOMPARE(urls.opened.size(), outcome == QStringLiteral("url") ? 1 : 0);
        QCOMPARE(optionalViews.size(), outcome == QStringLiteral("view") ? 1 : 0);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void optionalViewSheetCloses_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Done") << false;
        QTest::newRow("Escape") << true;
    }

    void optionalViewSheetCloses()
    {
        QFETCH(bool, byEscape);
        // The page is given a widget of the test's own; the view must show it and hand it back,
        // not delete it.
        auto *owned = new QWidget;
        QPointer<QWidget> guard(owned);
        WelcomeSheetPage::Options options;
        options.optionalButtonTitle = QStringLiteral("Details");
        WelcomeSheetDriver &sheet = show({WelcomeSheetPage::build(QStringLiteral("Hello"), {}, options, owned)});
        sheet.click(sheet.item(QStringLiteral("optionalButton")));
        QTRY_VERIFY(m_view->optionalView());
        // The given widget is shown wrapped in an OptionalButtonView, not on its own.
        QVERIFY(qobject_cast<OptionalButtonView *>(m_view->optionalView()));
        QTRY_VERIFY(owned->isVisible());
        auto *done = m_view->findChild<QPushButton *>(QStringLiteral("optionalViewDone"));
        QVERIFY(done);
        QCOMPARE(done->accessibleName(), QStringLiteral("Done"));
        // It covers the whole sheet.
        QTRY_COMPARE(m_view->findChild<QWidget *>(QStringLiteral("optionalViewSheet"))->geometry(), m_view->rect());
        // Escape sent to the Done button closes the sheet as a click on it does.
        if (byEscape)
            QTest::keyClick(done, Qt::Key_Escape);
        else
            QTest::mouseClick(done, Qt::LeftButton);
        // Closing is immediate: the view has no optional view right after the key or click.
        QVERIFY(!m_view->optionalView());
        // The widget goes back to its owner, hidden, not deleted.
        QTRY_VERIFY(!guard.isNull() && owned->parent() == nullptr);
        QVERIFY(!owned->isVisible());
        // Closing the optional view neither dismisses the sheet nor fires a haptic.
        QVERIFY(m_events.isEmpty());
        // Shown again, it comes back.
        sheet.click(sheet.item(QStringLiteral("optionalButton")));
        QTRY_VERIFY(m_view->optionalView());
        m_view->closeOptionalView();
        QTRY_VERIFY(owned->parent() == nullptr);
        // The widget is unparented and so left to the test to delete.
        delete owned;
    }

    void mainButtonGoesOnThenCloses()
    {
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("First"), {row(QStringLiteral("A"))}),
                                          page(QStringLiteral("Second"), {}), page(QStringLiteral("Last"), {})});
        // The first page has nothing to go back to, so its back button is hidden.
        QVERIFY(!sheet.item(QStringLiteral("backButton"))->isVisible());
        sheet.click(sheet.item(QStringLiteral("mainButtonFace")));
        // Pushing is immediate; only the slide-in is animated, so the stack depth and the title
        // change before the page reaches x = 0.
        QCOMPARE(sheet.depth(), 2);
        QCOMPARE(sheet.topPage()->property("pageIndex").toInt(), 1);
        QCOMPARE(sheet.item(QStringLiteral("pageTitle"))->property("text").toString(), QStringLiteral("Second"));
        QTRY_COMPARE(sheet.topPage()->x(), 0.0);
        QVERIFY(sheet.item(QStringLiteral("backButton"))->isVisible());

        sheet.click(sheet.item(QStringLiteral("backButton")));
        QCOMPARE(sheet.depth(), 1);
        QTRY_COMPARE(sheet.topPage()->x(), 0.0);
        QCOMPARE(sheet.item(QStringLiteral("pageTitle"))->property("text").toString(), QStringLiteral("First"));

        sheet.click(sheet.item(QStringLiteral("mainButtonFace")));
        QTRY_COMPARE(sheet.topPage()->x(), 0.0);
        sheet.click(sheet.item(QStringLiteral("mainButtonFace")));
        QCOMPARE(sheet.depth(), 3);
        QTRY_COMPARE(sheet.topPage()->x(), 0.0);
        QVERIFY(!m_events.contains(QStringLiteral("dismiss")));
        m_events.clear();
        sheet.click(sheet.item(QStringLiteral("mainButtonFace")));
        // Only the last page's main button ends the sheet, with a medium haptic and then the
        // dismiss callback, in that order.
        QTRY_COMPARE(m_events, (QStringList{QStringLiteral("medium"), QStringLiteral("dismiss")}));
        // The page view closes nothing itself.
        QCOMPARE(sheet.depth(), 3);
        QVERIFY(m_view->isVisible());
    }

    void pressedLook_data()
    {
        QTest::addColumn<bool>("lastPage");
        QTest::addColumn<qreal>("pressedOpacity");
        QTest::addColumn<qreal>("pressedScale");
        // On the last page the pressed button fades to 0.7 and shrinks to 0.98; with pages after
        // it the button fades to 0.6 and keeps its size.
        QTest::newRow("last page") << true << 0.7 << 0.98;
        QTest::newRow("page with more after it") << false << 0.6 << 1.0;
    }

    void pressedLook()
    {
        QFETCH(bool, lastPage);
        QFETCH(qreal, pressedOpacity);
        QFETCH(qreal, pressedScale);
        QList<WelcomeSheetPage> pages{page(QStringLiteral("Hello"), {})};
        if (!lastPage)
            pages.append(page(QStringLiteral("More"), {}));
        WelcomeSheetDriver &sheet = show(pages);
        QQuickItem *face = sheet.item(QStringLiteral("mainButtonFace"));
        sheet.press(face);
        QTRY_COMPARE(face->opacity(), pressedOpacity);
        QTRY_COMPARE(face->scale(), pressedScale);
        sheet.release(face);
        QTRY_COMPARE(face->opacity(), 1.0);
        QTRY_COMPARE(face->scale(), 1.0);
    }

    void colours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QVariant>("pageAccent");
        QTest::addColumn<QVariant>("background");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("title");
        const QColor green(0x10, 0xB9, 0x81);
        const QColor navy(0x0F, 0x17, 0x2A);
        // Without page colours the button face is the platform accent for the scheme and the title
        // follows the scheme; with page colours the face takes the page's accent and the title is
        // white.
        QTest::newRow("light, no colours") << false << QVariant() << QVariant() << QColor(0x00, 0x7A, 0xFF) << QColor(Qt::black);
        QTest::newRow("dark, no colours") << true << QVariant() << QVariant() << QColor(0x0A, 0x84, 0xFF) << QColor(Qt::white);
        QTest::newRow("page colours") << false << QVariant(green) << QVariant(navy) << green << QColor(Qt::white);
    }

    void colours()
    {
        QFETCH(bool, dark);
        QFETCH(QVariant, pageAccent);
        QFETCH(QVariant, background);
        QFETCH(QColor, face);
        QFETCH(QColor, title);
        const QColor pink(0xEC, 0x48, 0x99);
        WelcomeSheetPage::Options options;
        if (pageAccent.isValid())
            options.accentColor = pageAccent.value<QColor>();
        if (background.isValid())
            options.backgroundColor = background.value<QColor>();
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Colours"), {row(QStringLiteral("Own"), pink), row(QStringLiteral("Platform"))}, options)});
        // The scheme is switched after showing, so the colours must follow a change and not only
        // the scheme at creation.
        m_view->setColorScheme(dark ? WelcomeSheetColorScheme::dark : WelcomeSheetColorScheme::light);
        // Rows are revealed quickly and awaited at full opacity so that icon pixels are not
        // sampled mid-fade.
        sheet.revealEvery(10);
        const QList<QQuickItem *> rows = sheet.rows();
        for (QQuickItem *row : rows)
            QTRY_COMPARE(WelcomeSheetDriver::parts(row)->opacity(), 1.0);

        QQuickItem *faceItem = sheet.item(QStringLiteral("mainButtonFace"));
        const QColor platform = dark ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF);
        // The expected sheet colour: the page's background if it has one, otherwise white in light
        // and the dark default in dark.
        const QColor sheetColor = background.isValid() ? background.value<QColor>() : (dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white));
        QTRY_VERIFY2(near(sheet.pixel(sheet.topLeft(faceItem, 10, 10)), face), describe(sheet.pixel(sheet.topLeft(faceItem, 10, 10))).constData());
        // A point two pixels from the left edge, halfway down, lies on the sheet's background,
        // away from rows and buttons.
        QVERIFY2(near(sheet.pixel(QPoint(2, 400)), sheetColor), describe(sheet.pixel(QPoint(2, 400))).constData());
        // A row's own tint, else the platform's; the page's accent is not the rows'.
        auto iconPixel = [&](QQuickItem *row) {
            return sheet.pixel(sheet.centre(WelcomeSheetDriver::icon(row)));
        };
        QTRY_VERIFY2(near(iconPixel(rows[0]), pink), describe(iconPixel(rows[0])).constData());
        // The untinted row uses the platform colour, even in the row where the page's accent is
        // green.
        QTRY_VERIFY2(near(iconPixel(rows[1]), platform), describe(iconPixel(rows[1])).constData());
        QCOMPARE(sheet.item(QStringLiteral("pageTitle"))->property("color").value<QColor>(), title);
    }

    // A sheet's texts come from a file: markup in them is shown as it is written. Rendered as rich
    // text, the <img> tags would draw a local file and fetch a remote picture.
    void markupIsShownAsText()
    {
        // A 64 by 64 magenta picture on disk, and a local HTTP server that serves pictures, so
        // drawing either one or fetching the remote one would show up.
        QTemporaryDir pictures;
        const QString file = pictures.filePath(QStringLiteral("magenta.png"));
        QImage magenta(64, 64, QImage::Format_RGB32);
        magenta.fill(QColor(0xFF, 0x00, 0xFF));
        QVERIFY(magenta.save(file));
        FakeHttpServer server;
        FakePictures::serve(server);
        const QString local = QStringLiteral("<b>x</b><img src=\"%1\">").arg(QUrl::fromLocalFile(file).toString());
        const QString remote = QStringLiteral("<i>y</i><img src=\"%1\">")
                                   .arg(FakePictures::url(server, QStringLiteral("remote"), QStringLiteral("png")).toString());
        WelcomeSheetPage::Options options;
        options.mainButtonTitle = local;
        options.optionalButtonTitle = remote;
        // The same markup goes into every text on the page: title, row titles, row contents and
        // both button captions.
        WelcomeSheetDriver &sheet = show({page(local, {row(local, std::nullopt, remote), row(remote, std::nullopt, local)}, options)});
        sheet.revealEvery(10);
        const QList<QQuickItem *> rows = sheet.rows();
        for (QQuickItem *row : rows)
            QTRY_COMPARE(WelcomeSheetDriver::parts(row)->opacity(), 1.0);

        QQuickItem *title = sheet.item(QStringLiteral("pageTitle"));
        QCOMPARE(title->property("text").toString(), local);
        // The literal text is far wider than the sheet; "x" and a 64-point picture would fit one line.
        QVERIFY(title->property("lineCount").toInt() > 1);
        for (QQuickItem *row : rows) {
            for (const char *part : {"rowTitle", "rowContent"})
                QVERIFY(WelcomeSheetDriver::items(row, QString::fromLatin1(part)).value(0)->property("lineCount").toInt() > 1);
        }
        // Counts magenta pixels across the whole frame; even one would mean the local picture was
        // drawn.
        const QImage frame = sheet.quick()->grabFramebuffer();
        int drawn = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x)
                drawn += near(frame.pixelColor(x, y), QColor(0xFF, 0x00, 0xFF)) ? 1 : 0;
        }
        QCOMPARE(drawn, 0);
        // Lets any pending network request reach the server before it is checked for requests.
        QCoreApplication::processEvents();
        QVERIFY(server.requests().isEmpty());
    }

    void scrollsOnlyWhenItOverflows()
    {
        WelcomeSheetDriver &sheet = show({overflowingPage()});
        QQuickItem *scroll = sheet.item(QStringLiteral("overflowScroll"));
        // Scrolling is decided only after the page has been measured once.
        QTRY_VERIFY(scroll->property("measuredOnce").toBool());
        QVERIFY(scroll->property("verticalAxis").toBool());
        QVERIFY(scroll->property("interactive").toBool());
        QVERIFY(scroll->property("contentHeight").toReal() > scroll->height());
        // Dragging up scrolls the rows; the sheet stays where it is.
        const QPoint from(195, 500);
        QTest::mousePress(sheet.quick(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(sheet.quick(), from - QPoint(0, 30 * step), 16);
        QTest::mouseRelease(sheet.quick(), Qt::LeftButton, {}, from - QPoint(0, 300));
        QTRY_VERIFY(scroll->property("contentY").toReal() > 100);
        // The rows scroll, while the sheet's own drag offset stays at zero.
        QCOMPARE(sheet.root()->property("dragOffset").toReal(), 0.0);

        // A two-row page fits, so its list neither scrolls nor takes drags.
        show({page(QStringLiteral("Few"), {row(QStringLiteral("A")), row(QStringLiteral("B"))})});
        scroll = m_driver->item(QStringLiteral("overflowScroll"));
        QTRY_VERIFY(scroll->property("measuredOnce").toBool());
        QVERIFY(!scroll->property("verticalAxis").toBool());
        QVERIFY(!scroll->property("interactive").toBool());
    }

    void moreBelowFadesAtTheBottomEdge()
    {
        WelcomeSheetDriver &sheet = show({overflowingPage()});
        QQuickItem *scroll = sheet.item(QStringLiteral("overflowScroll"));
        QQuickItem *fade = sheet.item(QStringLiteral("overflowFade"));
        QVERIFY(fade);
        QTRY_VERIFY(scroll->property("measuredOnce").toBool());
        QVERIFY(fade->isVisible());
        // The fade sits against the bottom edge of the scroll area.
        QCOMPARE(fade->y() + fade->height(), scroll->height());
        // At the end there is nothing more to hint at.
        scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
        QTRY_VERIFY(!fade->isVisible());

        show({page(QStringLiteral("Few"), {row(QStringLiteral("A")), row(QStringLiteral("B"))})});
        scroll = m_driver->item(QStringLiteral("overflowScroll"));
        QTRY_VERIFY(scroll->property("measuredOnce").toBool());
        QVERIFY(!m_driver->item(QStringLiteral("overflowFade"))->isVisible());
    }

    void pushedPagesScrollWhereTheyOverflow()
    {
        // A page made by the main button is measured once it is laid out, not while its column is
        // still empty: its rows do not fit, so it scrolls like the first.
        DeviceClass::overrideForTesting(DeviceClass::Idiom::tablet);
        const QString sentence = QStringLiteral("A sentence long enough to wrap onto a few lines in the sheet.");
        QList<WelcomeSheetPageRow> rows;
        for (int index = 0; index < 4; ++index)
            rows.append(row(QStringLiteral("Row number %1 of the page").arg(index), std::nullopt, sentence));
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("First"), rows), page(QStringLiteral("Last"), rows)}, QSize(607, 738));
        DeviceClass::overrideForTesting(DeviceClass::Idiom::phone);
        for (int pageIndex = 0; pageIndex < 2; ++pageIndex) {
            if (pageIndex > 0) {
                sheet.click(sheet.item(QStringLiteral("mainButtonFace")));
                QTRY_COMPARE(sheet.topPage()->x(), 0.0);
            }
            QQuickItem *scroll = sheet.item(QStringLiteral("overflowScroll"));
            QTRY_VERIFY(scroll->property("measuredOnce").toBool());
            QVERIFY(scroll->property("measuredHeight").toReal() > scroll->height());
            // The failure message names the page, since the pushed page is the one measured late.
            QVERIFY2(scroll->property("verticalAxis").toBool(), qPrintable(QStringLiteral("page %1").arg(pageIndex)));
            QVERIFY(scroll->property("interactive").toBool());
        }
    }

    void contentThatFittedNeverScrolls()
    {
        const QString sentence = QStringLiteral("A sentence long enough to wrap onto more lines when the sheet is narrow.");
        QList<WelcomeSheetPageRow> rows;
        for (int index = 0; index < 4; ++index)
            rows.append(row(QStringLiteral("Row %1").arg(index), std::nullopt, sentence));
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Fits"), rows)});
        QQuickItem *scroll = sheet.item(QStringLiteral("overflowScroll"));
        QTRY_VERIFY(scroll->property("measuredOnce").toBool());
        QVERIFY(!scroll->property("verticalAxis").toBool());

        // Narrower, the rows wrap and the content grows taller than the space: still no scrolling.
        m_view->resize(150, 844);
        QTRY_VERIFY(scroll->property("measuredHeight").toReal() > scroll->height());
        QCoreApplication::processEvents();
        // Scrolling was decided when the content first fitted and is not turned on by the later
        // growth.
        QVERIFY(!scroll->property("verticalAxis").toBool());
        QVERIFY(!scroll->property("interactive").toBool());
    }

    void keyboard()
    {
        WelcomeSheetPage::Options options;
        int actions = 0;
        options.optionalButtonTitle = QStringLiteral("Learn more");
        options.optionalButtonAction = [&actions] { ++actions; };
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Keys"), {row(QStringLiteral("A")), row(QStringLiteral("B"))}, options)});
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        QQuickWindow *window = sheet.quick()->quickWindow();
        const QList<QQuickItem *> rows = sheet.rows();
        // Tab visits the rows in order, then the optional and main buttons, then wraps to the
        // first row.
        const QList<QQuickItem *> order{rows[0], rows[1], sheet.item(QStringLiteral("optionalButton")),
                                        sheet.item(QStringLiteral("mainButton")), rows[0]};
        for (QQuickItem *expected : order) {
            QTest::keyClick(sheet.quick(), Qt::Key_Tab);
            QCOMPARE(window->activeFocusItem(), expected);
        }
        // Backtab from the first row wraps round to the main button.
        QTest::keyClick(sheet.quick(), Qt::Key_Backtab);
        QCOMPARE(window->activeFocusItem(), sheet.item(QStringLiteral("mainButton")));
        QTest::keyClick(sheet.quick(), Qt::Key_Backtab);
        QCOMPARE(window->activeFocusItem(), sheet.item(QStringLiteral("optionalButton")));
        // Return on the focused optional button runs its action.
        QTest::keyClick(sheet.quick(), Qt::Key_Return);
        QTRY_COMPARE(actions, 1);
        QTest::keyClick(sheet.quick(), Qt::Key_Tab);
        QTest::keyClick(sheet.quick(), Qt::Key_Return);
        QTRY_COMPARE(count(QStringLiteral("dismiss")), 1);

        QSignalSpy requests(m_view.get(), &WelcomeSheetView::interactiveDismissRequested);
        // Escape only asks to be dismissed, through interactiveDismissRequested; it does not call
        // the dismiss callback.
        QTest::keyClick(sheet.quick(), Qt::Key_Escape);
        QTRY_COMPARE(requests.size(), 1);
    }

    void keyboardReachesBack()
    {
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("One"), {}), page(QStringLiteral("Two"), {row(QStringLiteral("A"))})});
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        // With no rows and no optional button title, the first Tab lands straight on the main
        // button.
        QTest::keyClick(sheet.quick(), Qt::Key_Tab);
        QCOMPARE(sheet.quick()->quickWindow()->activeFocusItem(), sheet.item(QStringLiteral("mainButton")));
        QTest::keyClick(sheet.quick(), Qt::Key_Return);
        QCOMPARE(sheet.depth(), 2);
        QTest::keyClick(sheet.quick(), Qt::Key_Tab);
        // On a pushed page the back button is the first stop for Tab.
        QCOMPARE(sheet.quick()->quickWindow()->activeFocusItem(), sheet.item(QStringLiteral("backButton")));
        QTest::keyClick(sheet.quick(), Qt::Key_Return);
        QCOMPARE(sheet.depth(), 1);
    }

    void accessibility()
    {
        WelcomeSheetPage::Options options;
        options.optionalButtonTitle = QStringLiteral("Learn more");
        options.mainButtonTitle = QStringLiteral("Get Started");
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Fast Art"), {row(QStringLiteral("Quick"), std::nullopt, QStringLiteral("In seconds."))}, options)});
        const QStringList elements = sheet.accessibleElements();
        // Each element is its role and its text; a row reads as its title and content joined by a
        // comma.
        QCOMPARE(elements, (QStringList{QStringLiteral("heading Fast Art"), QStringLiteral("text Quick, In seconds."),
                                        QStringLiteral("button Learn more"), QStringLiteral("button Get Started")}));
    }

    void accessibilityOfAPushedPage()
    {
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("One"), {row(QStringLiteral("A"))}),
                                          page(QStringLiteral("Two"), {row(QStringLiteral("B"), std::nullopt, QStringLiteral("b."))})});
        sheet.click(sheet.item(QStringLiteral("mainButtonFace")));
        QTRY_COMPARE(sheet.topPage()->x(), 0.0);
        // The back button comes first; with no main button title given, the button reads Continue.
        QCOMPARE(sheet.accessibleElements(), (QStringList{QStringLiteral("button Back"), QStringLiteral("heading Two"),
                                                          QStringLiteral("text B, b."), QStringLiteral("button Continue")}));
    }

    void swipeDown_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("scrollingPage");
        QTest::newRow("allowed") << true << false;
        QTest::newRow("allowed, pulling a scrolling page down") << true << true;
        QTest::newRow("disabled") << false << false;
    }

    void swipeDown()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, scrollingPage);
        QList<WelcomeSheetPageRow> rows{row(QStringLiteral("A"))};
        // The scrolling row adds forty rows, so the drag starts on a list that could scroll;
        // pulling down must still ask to dismiss.
        for (int index = 0; scrollingPage && index < 40; ++index)
            rows.append(row(QStringLiteral("Row %1").arg(index)));
        WelcomeSheetDriver &sheet = show({page(QStringLiteral("Swipe"), rows)});
        m_view->setSlideToDismissEnabled(enabled);
        QTRY_VERIFY(sheet.item(QStringLiteral("overflowScroll"))->property("measuredOnce").toBool());
        QSignalSpy requests(m_view.get(), &WelcomeSheetView::interactiveDismissRequested);
        sheet.dragDown(QPoint(195, 300), 420);
        if (enabled) {
            QTRY_COMPARE(requests.size(), 1);
        } else {
            // A disabled swipe springs back to zero and never asks to be dismissed.
            QTRY_COMPARE(sheet.root()->property("dragOffset").toReal(), 0.0);
            QCoreApplication::processEvents();
            QCOMPARE(requests.size(), 0);
        }
        // A swipe only asks: the dismiss callback never runs from it.
        QCOMPARE(m_events.count(QStringLiteral("dismiss")), 0);
    }

    void oversizedInput_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("textLength");
        // A thousand rows of 40 characters, or three rows of 10,000 characters.
        QTest::newRow("1,000 rows") << 1000 << 40;
        QTest::newRow("10,000-character texts") << 3 << 10000;
    }

    void oversizedInput()
    {
        QFETCH(int, rowCount);
        QFETCH(int, textLength);
        // Any warning that mentions welcomesheet fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("welcomesheet")));
        QString text;
        // Builds "word0 word1 ..." until the text is at least the wanted length, then cuts it to
        // exactly that length.
        for (int index = 0; text.size() < textLength; ++index)
            text += QStringLiteral("word%1 ").arg(index);
        text.truncate(textLength);
        QList<WelcomeSheetPageRow> rows;
        // Row titles take only the first 200 characters; the contents get the whole text.
        for (int index = 0; index < rowCount; ++index)
            rows.append(row(text.left(200), std::nullopt, text));
        WelcomeSheetPage::Options options;
        options.mainButtonTitle = text;
        options.optionalButtonTitle = text;
        WelcomeSheetDriver &sheet = show({page(text, rows, options)});
        QQuickItem *scroll = sheet.item(QStringLiteral("overflowScroll"));
        QTRY_VERIFY(scroll->property("measuredOnce").toBool());
        QVERIFY(scroll->property("verticalAxis").toBool());
        // The buttons stay on screen, whatever their captions.
        QQuickItem *face = sheet.item(QStringLiteral("mainButtonFace"));
        // The button face in scene coordinates, to check it against the 844-pixel sheet height.
        const QRectF faceRect = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
        QVERIFY(faceRect.top() > 0);
        QVERIFY(faceRect.bottom() <= 844);
        // Long captions must not push the button off the sheet, make it 140 pixels tall or more,
        // or squeeze the scroll area down to 400 pixels or less.
        QVERIFY(faceRect.height() < 140);
        QVERIFY(scroll->height() > 400);
        sheet.click(face);
        QTRY_COMPARE(count(QStringLiteral("dismiss")), 1);
    }
};

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    // Set before the application is created, so that Qt Quick picks the software renderer from the
    // start.
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    // Every test starts as a phone unless it overrides the device class itself.
    DeviceClass::overrideForTesting(DeviceClass::Idiom::phone);
    TestWelcomeSheetView test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_welcomesheetview.moc"
