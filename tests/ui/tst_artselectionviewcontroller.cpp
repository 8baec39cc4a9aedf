/*
 * Widget tests for ArtSelectionViewController, the onboarding page where the user picks art
 * categories as bubbles and presses Continue. Each test builds a SelectionScreen, which forces a
 * device idiom, puts a root controller in a window of a given size and presents the page inside a
 * navigation controller, counting onboarding-finished callbacks. Fake Airtable and Mixpanel
 * endpoints are installed once, before Analytics starts. init clears Airtable's intercepts and
 * recorded requests, so postedRows sees only the current test's posts. The tests cover bubble
 * sizing and flow, toggling by mouse, key and accessible action, focus order, the posted row and
 * console line, failure handling, translation and per-idiom layout.
 */
#include "TestSupport.h"

#include "config/Analytics.h"
#include "fakes/FakeAirtable.h"
#include "fakes/FakeMixpanel.h"
#include "platform/DeviceInfo.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/OverFullScreenPresentation.h"
#include "platform/widgets/Window.h"
#include "ui/common/Fonts.h"
#include "ui/onboarding/ArtSelectionViewController.h"
#include "ui/onboarding/BubbleCell.h"
#include "platform/widgets/CollectionView.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTranslator>
#include <QCoroTask>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace std::chrono_literals;

// Lets the idiom travel through data-driven test columns and QFETCH.
Q_DECLARE_METATYPE(DeviceClass::Idiom)

namespace {

// Credentials handed to the fakes. The base forms the request path that postedRows reads, and the
// token is searched for in error lines to check that it does not appear there.
const QString kBase = QStringLiteral("appONBOARDING0001");
const QString kToken = QStringLiteral("patONBOARDING0001.") + QString(64, QLatin1Char('c'));
const QString kMixpanelToken = QStringLiteral("fedcba9876543210fedcba9876543210");

// The order of this list must match the bubbles' display order, because bubble() finds a cell by
// its index here and the flow and focus tests walk it in sequence; it has 14 entries.
const QStringList kCategories{QStringLiteral("Fantasy"), QStringLiteral("Landscapes"), QStringLiteral("Cartoons"),
                              QStringLiteral("Funny Art"), QStringLiteral("Business Logo"), QStringLiteral("Invitations"),
                              QStringLiteral("Anime"), QStringLiteral("Sci-Fi"), QStringLiteral("Nature"),
                              QStringLiteral("Interior Design"), QStringLiteral("Fashion"), QStringLiteral("Food"),
                              QStringLiteral("Animals"), QStringLiteral("Cars")};

// The selection page as the onboarding shows it: in a navigation container presented over a window.
struct SelectionScreen
{
    // The idiom override is set before the controller is created so its layout reads it; the
    // destructor resets it, so an override cannot leak into the next test.
    SelectionScreen(DeviceClass::Idiom idiom, QSize size)
    {
        DeviceClass::overrideForTesting(idiom);
        window.resize(size);
        root = new ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        screen = new ArtSelectionViewController;
        // Counts onboarding-finished callbacks; tests expect exactly one, even when Continue is
        // pressed twice.
        screen->setOnboardingFinished([this] { ++finished; });
        navigation = new NavigationController(screen);
        root->present(navigation, std::make_unique<OverFullScreenPresentation>(), false);
    }
    ~SelectionScreen() { DeviceClass::overrideForTesting(std::nullopt); }

    BubbleCell *bubble(const QString &category) const
    {
        // A cell's item index equals the category's position in kCategories.
        return static_cast<BubbleCell *>(screen->bubbleCollectionView()->cellForItem(int(kCategories.indexOf(category))));
    }
    // Gives a widget's rectangle in the content view's coordinates, so insets and gaps are
    // measured relative to the scrolled content and not the window.
    QRect inContent(QWidget *widget) const { return QRect(widget->mapTo(screen->contentView(), QPoint(0, 0)), widget->size()); }

    Window window;
    ViewController *root = nullptr;
    QPointer<ArtSelectionViewController> screen;
    QPointer<NavigationController> navigation;
    int finished = 0;
};

// how is "mouse" for a click, "space" for the space key, and anything else for Return; key presses
// need focus on the cell first.
void press(BubbleCell *cell, const QString &how)
{
    if (how == QStringLiteral("mouse")) {
        QTest::mouseClick(cell, Qt::LeftButton);
    } else {
        cell->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cell, how == QStringLiteral("space") ? Qt::Key_Space : Qt::Key_Return);
    }
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

class TestArtSelectionViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeAirtable> m_airtable;
    std::unique_ptr<FakeMixpanel> m_mixpanel;

    // Returns one entry per POST to the onboardingselection table: the fields of its single
    // record, or {"malformed": true} when the request carries a record count other than one, so a
    // count still sees it and a key comparison fails.
    QList<QJsonObject> postedRows() const
    {
        QList<QJsonObject> rows;
        for (const RecordedRequest &request : m_airtable->requestsTo(QStringLiteral("/v0/") + kBase + QStringLiteral("/onboardingselection"))) {
            const QJsonArray records = request.json().value(QStringLiteral("records")).toArray();
            if (records.size() == 1)
                rows.append(records.first().toObject().value(QStringLiteral("fields")).toObject());
            else
                rows.append(QJsonObject{{QStringLiteral("malformed"), true}});
        }
        return rows;
    }

    // Counts the accepted Mixpanel events whose "event" field equals name exactly.
    qsizetype eventsNamed(const QString &name) const
    {
        qsizetype count = 0;
        for (const QJsonObject &event : m_mixpanel->acceptedEvents())
            count += event.value(QStringLiteral("event")).toString() == name ? 1 : 0;
        return count;
    }

private slots:
    // Analytics::start comes after both fakes are registered, so it reads the fake Mixpanel
    // settings.
    void initTestCase()
    {
        // Read by the deployment settings at their first use.
        m_airtable = std::make_unique<FakeAirtable>(kBase, kToken);
        m_airtable->setAsDeployment();
        m_mixpanel = std::make_unique<FakeMixpanel>();
        m_mixpanel->setAsDeployment(kMixpanelToken.toUtf8());
        Analytics::start();
    }

    // Clears intercepts left by the failure tests, so later tests get the fake's default answers,
    // and clears recorded requests, so counts start at zero.
    void init()
    {
        m_airtable->clearIntercepts();
        m_airtable->clearRequests();
    }

    void cleanupTestCase()
    {
        // Lets Analytics deliver what is queued, up to five seconds, before the fakes are
        // destroyed.
        QVERIFY(QCoro::waitFor(Analytics::finish(5s)));
    }

    void bubbleSizes_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QString>("category");
        // A width of 0 marks a title too long for the minimum. Short titles get 80 on a phone and
        // 120 on a tablet; heights are 44 and 52, fonts 16 and 18 points, and padding 24 and 32.
        QTest::addColumn<qreal>("width"); // 0: the title's measured width plus the padding
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("points");
        QTest::addColumn<qreal>("padding");
        const auto phone = DeviceClass::Idiom::phone;
        const auto tablet = DeviceClass::Idiom::tablet;
        QTest::newRow("phone: Food at the minimum") << phone << QStringLiteral("Food") << 80.0 << 44.0 << 16 << 24.0;
        QTest::newRow("phone: Cars at the minimum") << phone << QStringLiteral("Cars") << 80.0 << 44.0 << 16 << 24.0;
        QTest::newRow("phone: Interior Design measured") << phone << QStringLiteral("Interior Design") << 0.0 << 44.0 << 16 << 24.0;
        QTest::newRow("tablet: Food at the minimum") << tablet << QStringLiteral("Food") << 120.0 << 52.0 << 18 << 32.0;
        QTest::newRow("tablet: Cars at the minimum") << tablet << QStringLiteral("Cars") << 120.0 << 52.0 << 18 << 32.0;
        QTest::newRow("tablet: Interior Design measured") << tablet << QStringLiteral("Interior Design") << 0.0 << 52.0 << 18 << 32.0;
    }

    void bubbleSizes()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QString, category);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(int, points);
        QFETCH(qreal, padding);
        // The window size matches the idiom: 820x1180 for a tablet, 390x844 for a phone.
        SelectionScreen f(idiom, idiom == DeviceClass::Idiom::tablet ? QSize(820, 1180) : QSize(390, 844));

        const QSizeF size = ArtSelectionViewController::bubbleSize(category);
        QCOMPARE(size.height(), height);
        if (width > 0) {
            QCOMPARE(size.width(), width);
        } else {
            const qreal measured = QFontMetricsF(Fonts::system(points, QFont::Medium)).horizontalAdvance(category);
            // The width must round up by less than one pixel. For example, a title measuring 101.3
            // with padding 24 must give a width in [125.3, 126.3).
            QVERIFY2(size.width() >= measured + padding && size.width() < measured + padding + 1,
                     qPrintable(QStringLiteral("%1 for a title of %2").arg(size.width()).arg(measured)));
        }
        // The bubble on screen has that size.
        QCOMPARE(f.bubble(category)->size(), size.toSize());
        // No translator is installed here, so the label shows the English category.
        QCOMPARE(f.bubble(category)->titleLabel()->text(), category);
    }

    void bubblesFlowFromTheLeft_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("lineSpacing");
        QTest::addColumn<int>("height");
        // Inset, spacing between bubbles, spacing between lines, and bubble height; the narrow
        // phone forces more wrapping at the same metrics.
        QTest::newRow("phone") << DeviceClass::Idiom::phone << QSize(390, 844) << 30 << 12 << 16 << 44;
        QTest::newRow("narrow phone") << DeviceClass::Idiom::phone << QSize(320, 700) << 30 << 12 << 16 << 44;
        QTest::newRow("tablet") << DeviceClass::Idiom::tablet << QSize(820, 1180) << 80 << 16 << 20 << 52;
    }

    // In display order, each line starts at the collection view's left edge and its bubbles follow
    // at exactly the spacing; a bubble moves to the next line only when it would not fit.
    void bubblesFlowFromTheLeft()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QSize, window);
        QFETCH(int, inset);
        QFETCH(int, spacing);
        QFETCH(int, lineSpacing);
        QFETCH(int, height);
        SelectionScreen f(idiom, window);
        CollectionView *collection = f.screen->bubbleCollectionView();
        QCOMPARE(collection->numberOfItems(), 14);
        QCOMPARE(f.inContent(collection).left(), inset);
        // The collection spans the window less both insets; for example, 390 - 2*30 = 330.
        QCOMPARE(collection->width(), window.width() - 2 * inset);

        int lines = 1;
        for (int item = 0; item < kCategories.size(); ++item) {
            const QRect frame = collection->cellForItem(item)->geometry();
            QCOMPARE(static_cast<BubbleCell *>(collection->cellForItem(item))->titleLabel()->text(), kCategories.at(item));
            QCOMPARE(frame.height(), height);
            if (item == 0) {
                QCOMPARE(frame.topLeft(), QPoint(0, 0));
                continue;
            }
            const QRect previous = collection->cellForItem(item - 1)->geometry();
            if (frame.top() == previous.top()) {
                // QRect::right() is left + width - 1, so right() + 1 is the first pixel after. For
                // example, a bubble at 0 with width 80 has right 79, so the next starts at 80 + 12
                // = 92.
                QCOMPARE(frame.left(), previous.right() + 1 + spacing);
            } else {
                ++lines;
                QCOMPARE(frame.left(), 0);
                QCOMPARE(frame.top(), previous.bottom() + 1 + lineSpacing);
                // A wrap is justified only if the bubble would have overrun the collection width
                // on the previous line.
                QVERIFY2(previous.right() + 1 + spacing + frame.width() > collection->width(), "a bubble that fitted was wrapped");
            }
        }
        // Guarantees that the wrap branch ran at least once, so its checks were exercised.
        QVERIFY(lines > 1);
    }

    void togglingTwiceLeavesTheCategoryOut_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("space") << QStringLiteral("space");
        QTest::newRow("return") << QStringLiteral("return");
    }

    void togglingTwiceLeavesTheCategoryOut()
    {
        QFETCH(QString, how);
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
        BubbleCell *fantasy = f.bubble(QStringLiteral("Fantasy"));
        // The chosen state fills with this blue at 80% alpha and borders with it opaque.
        const QColor systemBlue(0x00, 0x7A, 0xFF);

        press(fantasy, how);
        QCOMPARE(f.screen->selectedCategories(), QSet<QString>{QStringLiteral("Fantasy")});
        QVERIFY(fantasy->isChecked());
        QCOMPARE(fantasy->backgroundColor(), withAlpha(systemBlue, 0.8));
        QCOMPARE(fantasy->borderColor(), systemBlue);
        // The chosen bubble is drawn blue, whatever lies behind it.
        const QPoint inside = fantasy->mapTo(&f.window, QPoint(8, fantasy->height() / 2));
        const QColor painted = f.window.grab().toImage().pixelColor(inside * f.window.devicePixelRatioF());
        // A margin of 120 in blue over red tolerates blending with the background.
        QVERIFY2(painted.blue() - painted.red() > 120, qPrintable(painted.name()));

        // Choosing Anime before clearing Fantasy checks that toggling one bubble leaves the
        // other's state alone.
        press(f.bubble(QStringLiteral("Anime")), how);
        press(fantasy, how);
        QCOMPARE(f.screen->selectedCategories(), QSet<QString>{QStringLiteral("Anime")});
        QVERIFY(!fantasy->isChecked());
        // Unchosen bubbles go back to a white 10% fill with a white 30% border.
        QCOMPARE(fantasy->backgroundColor(), withAlpha(Qt::white, 0.1));
        QCOMPARE(fantasy->borderColor(), withAlpha(Qt::white, 0.3));
        QVERIFY(f.bubble(QStringLiteral("Anime"))->isChecked());
    }

    // Tab walks the bubbles in display order, then Continue; each names itself, and a bubble reads
    // as checkable with its choice as the checked state.
    void keyboardAndScreenReader()
    {
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
        // Initial focus arrives through event processing after presentation, so it is polled.
        QTRY_COMPARE(QApplication::focusWidget(), f.bubble(kCategories.first()));
        for (int item = 1; item < kCategories.size(); ++item) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), f.bubble(kCategories.at(item)));
        }
        // One Tab past the last bubble reaches Continue.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.screen->continueButton());

        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(f.screen->continueButton());
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Continue"));

        BubbleCell *nature = f.bubble(QStringLiteral("Nature"));
        QAccessibleInterface *bubble = QAccessible::queryAccessibleInterface(nature);
        QVERIFY(bubble);
        QCOMPARE(bubble->text(QAccessible::Name), QStringLiteral("Nature"));
        QCOMPARE(bubble->role(), QAccessible::CheckBox);
        QVERIFY(bubble->state().checkable);
        QVERIFY(!bubble->state().checked);
        // The same interface is read again after the press, so it reports the bubble's live state.
        press(nature, QStringLiteral("space"));
        QVERIFY(bubble->state().checked);
    }

    // Keyboard focus on a bubble below the fold scrolls it into view.
    void focusScrollsBubblesIntoView()
    {
        // A 520-pixel height makes the content taller than the viewport, so there is room to
        // scroll.
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 520));
        QScrollBar *bar = f.screen->scrollView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), f.bubble(kCategories.first()));
        // Tabs until the last category, Cars, has focus.
        while (QApplication::focusWidget() != f.bubble(QStringLiteral("Cars")))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(bar->value() > 0);
        const QRect visible = f.screen->scrollView()->viewport()->rect();
        BubbleCell *cars = f.bubble(QStringLiteral("Cars"));
        // The whole bubble, mapped into viewport coordinates, must lie inside the visible
        // rectangle.
        QVERIFY(visible.contains(QRect(cars->mapTo(f.screen->scrollView()->viewport(), QPoint(0, 0)), cars->size())));
    }

    void continueSendsTheChoiceAndEndsTheOnboarding_data()
    {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<int>("presses");
        // An empty choice still posts a row, and a double press must still give one row and one
        // finish.
        QTest::newRow("nothing chosen") << QStringList{} << 1;
        QTest::newRow("two chosen") << QStringList{QStringLiteral("Anime"), QStringLiteral("Fantasy")} << 1;
        QTest::newRow("all fourteen") << kCategories << 1;
        QTest::newRow("continue pressed twice") << QStringList{QStringLiteral("Cars")} << 2;
    }

    void continueSendsTheChoiceAndEndsTheOnboarding()
    {
        QFETCH(QStringList, picks);
        QFETCH(int, presses);
        // The capture starts before the screen exists, so every line the page logs is seen.
        LogCapture log;
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
        for (const QString &pick : picks)
            press(f.bubble(pick), QStringLiteral("mouse"));
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(f.screen->continueButton(), Qt::LeftButton);

        QTRY_COMPARE(f.finished, 1);
        // Finishing dismisses the navigation controller; the guarded pointer becomes null once it
        // is deleted.
        QTRY_VERIFY(!f.navigation);
        QCOMPARE(f.root->presentedViewController(), nullptr);

        QTRY_COMPARE(postedRows().size(), 1);
        const QJsonObject row = postedRows().first();
        // The row has exactly these two fields; QJsonObject::keys returns them sorted.
        QCOMPARE(row.keys(), (QStringList{QStringLiteral("selections"), QStringLiteral("userId")}));
        const QString userId = row.value(QStringLiteral("userId")).toString();
        QCOMPARE(userId, DeviceInfo::deviceIdentifier().value());
        // The identifier is 36 characters long and all upper case.
        QCOMPARE(userId.size(), 36);
        QCOMPARE(userId, userId.toUpper());

        const QString selections = row.value(QStringLiteral("selections")).toString();
        // Splitting an empty string would give one empty name, so it is treated as no names. Order
        // is not fixed, so the names are compared as sets, and the size check catches duplicates.
        const QStringList sent = selections.isEmpty() ? QStringList() : selections.split(QStringLiteral(", "));
        QCOMPARE(QSet<QString>(sent.begin(), sent.end()), QSet<QString>(picks.begin(), picks.end()));
        QCOMPARE(sent.size(), picks.size());

        // The console shows the set in the order it was sent.
        QStringList quoted;
        for (const QString &name : sent)
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        // For example, sending Anime then Fantasy gives: Selected categories: ["Anime",
        // "Fantasy"].
        const QString line = QStringLiteral("Selected categories: [") + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
        QCOMPARE(log.lines().count(line), 1);
        if (picks.isEmpty())
            QVERIFY(log.contains(QStringLiteral("Selected categories: []")));
        // A short pause lets any late effect of a second press show before the counts are checked
        // again.
        QTest::qWait(50);
        QCOMPARE(f.finished, 1);
        QCOMPARE(postedRows().size(), 1);
    }

    // Under a translation the bubbles read in the user's language and fit it; Airtable and the console
    // still get the English names.
    void translatedBubblesSendEnglishNames()
    {
        QTranslator german;
        // Loads the German catalogue from the directory of the test binary named by the build
        // macro.
        QVERIFY(german.load(QFileInfo(QStringLiteral(PIXOVERA_BINARY)).dir().filePath(QStringLiteral("pixovera_de.qm"))));
        QVERIFY(QCoreApplication::installTranslator(&german));
        // Removes the translator even when a check below returns early, so later tests run
        // untranslated.
        const auto restore = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
        LogCapture log;
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
        QCOMPARE(f.screen->continueButton()->text(), QStringLiteral("Weiter →"));
        BubbleCell *landscapes = f.bubble(QStringLiteral("Landscapes"));
        QCOMPARE(landscapes->titleLabel()->text(), QStringLiteral("Landschaften"));
        QCOMPARE(QAccessible::queryAccessibleInterface(landscapes)->text(QAccessible::Name), QStringLiteral("Landschaften"));
        const QFontMetricsF metrics(landscapes->titleLabel()->font());
        // The bubble is sized from the translated title, not the English one.
        QVERIFY(landscapes->width() >= metrics.horizontalAdvance(QStringLiteral("Landschaften")));

        press(landscapes, QStringLiteral("mouse"));
        press(f.bubble(QStringLiteral("Interior Design")), QStringLiteral("mouse"));
        QTest::mouseClick(f.screen->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(postedRows().size(), 1);
        // The posted names stay English even though the labels read German.
        const QStringList sent = postedRows().first().value(QStringLiteral("selections")).toString().split(QStringLiteral(", "));
        QCOMPARE(QSet<QString>(sent.begin(), sent.end()), (QSet<QString>{QStringLiteral("Landscapes"), QStringLiteral("Interior Design")}));
        const QStringList lines = log.lines().filter(QStringLiteral("Selected categories: "));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("\"Landscapes\"")) && lines.first().contains(QStringLiteral("\"Interior Design\"")),
                 qPrintable(lines.first()));
    }

    void airtableTroubleIsOnlyLogged_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        // Builds an Airtable-style error body with a type, the message "no" and the given status.
        const auto refusal = [](int status, const char *type) {
            return FakeResponse::json(
                QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)},
                                                                  {QStringLiteral("message"), QStringLiteral("no")}}}},
                status);
        };
        QTest::newRow("wrong token") << refusal(401, "AUTHENTICATION_REQUIRED");
        QTest::newRow("unknown field") << refusal(422, "UNKNOWN_FIELD_NAME");
        QTest::newRow("service down") << FakeResponse::raw("<html>bad gateway</html>", 502, "text/html");
        QTest::newRow("connection closed") << FakeResponse::close();
        // A success status whose body is cut short.
        QTest::newRow("truncated answer") << refusal(200, "X").truncated();
    }

    // Airtable refusing or failing the row: one console line, and the onboarding ends all the same.
    void airtableTroubleIsOnlyLogged()
    {
        QFETCH(FakeResponse, answer);
        // Every POST gets this fixed answer; the lambda holds its own copy of it.
        m_airtable->intercept("POST", QStringLiteral(".*"), [answer](const RecordedRequest &) { return answer; });
        LogCapture log;
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
        press(f.bubble(QStringLiteral("Food")), QStringLiteral("mouse"));
        QTest::mouseClick(f.screen->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(f.finished, 1);
        QTRY_VERIFY(!f.navigation);

        // Re-reads the log on each call, so the QTRY below polls fresh lines.
        const auto errorLines = [&log] {
            QStringList lines;
            for (const QString &line : log.lines()) {
                if (line.startsWith(QStringLiteral("Error submitting suggestion ")))
                    lines.append(line);
            }
            return lines;
        };
        QTRY_COMPARE(errorLines().size(), 1);
        // The line carries detail after the prefix, and the token does not appear in it.
        QVERIFY(errorLines().first().size() > QStringLiteral("Error submitting suggestion ").size());
        QVERIFY(!errorLines().first().contains(kToken));
    }

    // The onboarding never waits for Airtable's answer.
    void theOnboardingEndsBeforeTheAnswer()
    {
        // The fake never answers; the page must finish and be dismissed while the request is still
        // pending.
        m_airtable->intercept("POST", QStringLiteral(".*"), [](const RecordedRequest &) { return FakeResponse::hang(); });
        LogCapture log;
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
        QTest::mouseClick(f.screen->continueButton(), Qt::LeftButton);
        QTRY_COMPARE(f.finished, 1);
        QTRY_VERIFY(!f.navigation);
        // The request is still sent, and no error line appears while it hangs.
        QTRY_COMPARE(m_airtable->requests().size(), 1);
        for (const QString &line : log.lines())
            QVERIFY(!line.startsWith(QStringLiteral("Error submitting suggestion ")));
    }

    void accessibleActionsRecordThePick_data()
    {
        QTest::addColumn<QString>("action");
        // Both the toggle and the press action must flip a bubble.
        QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
        QTest::newRow("press") << QAccessibleActionInterface::pressAction();
    }

    // A screen reader's activation checks the bubble through its accessible action, without a click:
    // the pick is recorded all the same, and undone by a second activation.
    void accessibleActionsRecordThePick()
    {
        QFETCH(QString, action);
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
        const auto activate = [&f, &action](const QString &category) {
            QAccessibleInterface *bubble = QAccessible::queryAccessibleInterface(f.bubble(category));
            QVERIFY(bubble && bubble->actionInterface());
            // The toggle action is listed whichever action the row performs.
            QVERIFY(bubble->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            const bool was = bubble->state().checked;
            bubble->actionInterface()->doAction(action);
            // The state change may land after event processing, so it is polled.
            QTRY_COMPARE(bool(bubble->state().checked), !was);
        };
        activate(QStringLiteral("Anime"));
        activate(QStringLiteral("Cars"));
        activate(QStringLiteral("Fantasy"));
        // Cars is activated twice and ends unchosen, leaving Anime and Fantasy.
        activate(QStringLiteral("Cars"));
        QCOMPARE(f.screen->selectedCategories(), (QSet<QString>{QStringLiteral("Anime"), QStringLiteral("Fantasy")}));
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(f.screen->continueButton());
        // Continue is pressed through its accessible action, with no click.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

        QTRY_COMPARE(postedRows().size(), 1);
        const QStringList sent = postedRows().first().value(QStringLiteral("selections")).toString().split(QStringLiteral(", "));
        QCOMPARE(QSet<QString>(sent.begin(), sent.end()), (QSet<QString>{QStringLiteral("Anime"), QStringLiteral("Fantasy")}));
        QCOMPARE(sent.size(), 2);
        QTRY_COMPARE(f.finished, 1);
    }

    void sendsItsEventOnceOnLoad()
    {
        const QString event = QStringLiteral("Onboarding selection shown");
        // Flushes first, so events from earlier tests are already counted in before.
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        const qsizetype before = eventsNamed(event);
        {
            // The block destroys the screen before the second flush. Hiding, showing and reloading
            // must not send the event again.
            SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 844));
            f.screen->hide();
            f.screen->show();
            f.screen->loadViewIfNeeded();
        }
        QVERIFY(QCoro::waitFor(Analytics::flush(5s)));
        QCOMPARE(eventsNamed(event), before + 1);
        // The intro event is never sent during this run.
        QCOMPARE(eventsNamed(QStringLiteral("Onboarding intro shown")), 0);
    }

    void layoutFollowsTheDeviceClass_data()
    {
        QTest::addColumn<DeviceClass::Idiom>("idiom");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("titlePoints");
        QTest::addColumn<int>("titleTop");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("collectionGap");
        QTest::addColumn<int>("collectionMinimum");
        QTest::addColumn<QRect>("button");
        QTest::addColumn<int>("buttonPoints");
        QTest::addColumn<qreal>("buttonRadius");
        QTest::newRow("phone") << DeviceClass::Idiom::phone << QSize(390, 844) << QStringLiteral("premiumbackground") << 20
                               << 80 << 30 << 40 << 400 << QRect(16, 844 - 71 - 50, 390 - 32, 50) << 16 << 8.0;
        QTest::newRow("tablet") << DeviceClass::Idiom::tablet << QSize(820, 1180) << QStringLiteral("premiumbackgroundipad.png")
                                << 28 << 160 << 80 << 60 << 600 << QRect(80, 1180 - 100 - 60, 820 - 160, 60) << 20 << 12.0;
    }

    void layoutFollowsTheDeviceClass()
    {
        QFETCH(DeviceClass::Idiom, idiom);
        QFETCH(QSize, window);
        QFETCH(QString, background);
        QFETCH(int, titlePoints);
        QFETCH(int, titleTop);
        QFETCH(int, inset);
        QFETCH(int, collectionGap);
        QFETCH(int, collectionMinimum);
        QFETCH(QRect, button);
        QFETCH(int, buttonPoints);
        QFETCH(qreal, buttonRadius);
        SelectionScreen f(idiom, window);
        ArtSelectionViewController *screen = f.screen;

        QCOMPARE(screen->backgroundAssetName(), background);
        QCOMPARE(screen->backgroundImageView()->geometry(), screen->rect());
        QCOMPARE(screen->titleLabel()->text(), QStringLiteral("What kind of art do you want to create?"));
        // The font's pixel size is compared with the expected point values.
        QCOMPARE(QFontInfo(screen->titleLabel()->font()).pixelSize(), titlePoints);
        QVERIFY(QFontInfo(screen->titleLabel()->font()).bold());
        const QRect title = f.inContent(screen->titleLabel());
        QCOMPARE(title.top(), titleTop);
        QCOMPARE(title.left(), inset);
        QCOMPARE(title.width(), window.width() - 2 * inset);

        const QRect collection = f.inContent(screen->bubbleCollectionView());
        // The collection starts the gap below the title's last row; for example, on a phone it
        // starts 40 below.
        QCOMPARE(collection.top(), title.bottom() + 1 + collectionGap);
        QVERIFY(collection.height() >= collectionMinimum);

        QCOMPARE(screen->continueButton()->geometry(), button);
        QCOMPARE(screen->continueButton()->text(), QStringLiteral("Continue →"));
        QCOMPARE(QFontInfo(screen->continueButton()->font()).pixelSize(), buttonPoints);
        QCOMPARE(screen->continueButton()->cornerRadius(), buttonRadius);
        QCOMPARE(screen->continueButton()->backgroundColor(), QColor(0x5D, 0x96, 0xF0));
        // The scroll view spans the full width and stops 20 above the button; on a phone that is
        // 723 - 20 = 703.
        QCOMPARE(screen->scrollView()->geometry(), QRect(0, 0, window.width(), button.top() - 20));
    }

    // On a short window the page scrolls; its content ends 40 points below the bubbles.
    void scrollsOnAShortWindow()
    {
        SelectionScreen f(DeviceClass::Idiom::phone, QSize(390, 560));
        QScrollBar *bar = f.screen->scrollView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const QRect collection = f.inContent(f.screen->bubbleCollectionView());
        // The content ends 40 below the collection's last row, which sets the scroll range.
        QCOMPARE(f.screen->contentView()->height(), collection.bottom() + 1 + 40);
        // The button stays 71 above the window bottom: 560 - 71 = 489.
        QCOMPARE(f.screen->continueButton()->geometry().bottom() + 1, 560 - 71);
    }
};

// Expands to the test's main function.
PIXOVERA_WIDGET_TEST_MAIN(TestArtSelectionViewController)
#include "tst_artselectionviewcontroller.moc"
