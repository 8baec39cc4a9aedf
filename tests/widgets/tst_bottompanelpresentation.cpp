/*
 * Tests the bottom panel presentation by presenting a PanelContent from the root of a phone window
 * created in init. presentPanel builds the presentation with a resting height of 410, a backdrop
 * alpha of 0.2 and 12 as its third argument. It hooks onInteractiveDismiss and onDragEnded to
 * members the tests read, then waits for the presenting completion. dragFrom and release send a
 * mouse press, moves and a release spaced by a chosen delay, so the tests can tell slow drags from
 * flicks. The tests cover the resting frame, backdrop taps, Escape, following a drag, springing
 * back, removal, and drags that start on a control.
 */
#include "PhoneWindow.h"
#include "TestSupport.h"

#include "platform/widgets/BottomPanelPresentation.h"
#include "platform/widgets/PresentationLayer.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QPushButton>
#include <QVBoxLayout>

using State = BottomPanelPresentation::State;
using Width = BottomPanelPresentation::Width;

namespace {

// Panel content with one control at its top and empty room below.
class PanelContent final : public ViewController
{
public:
    // Margins of 20, 30, 20 and 20 put the button near the top; the stretch leaves empty room
    // below it for drags and taps that miss every control.
    PanelContent()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 30, 20, 20);
        button = new QPushButton(QStringLiteral("Yes, I love it!"), this);
        layout->addWidget(button);
        layout->addStretch();
    }
    QPushButton *button;
};

} // namespace

// Lets State be stored in a QVariant for QTest comparisons.
Q_DECLARE_METATYPE(BottomPanelPresentation::State)

class BottomPanelPresentationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(openPhoneWindow(m_window, m_root));
        // Both counters are reset for each test, because the test object outlives the windows.
        m_interactive = 0;
        m_targets.clear();
    }
    void cleanup() { m_window.reset(); }

    void restsAtItsHeightAboveTheBottomEdge_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("restingHeight");
        QTest::addColumn<qreal>("alpha");
        QTest::addColumn<Width>("width");
        QTest::addColumn<QRect>("frame");

        // On a phone the panel spans the full width, and its top is the window height minus the
        // resting height: 844 − 410 = 434.
        QTest::newRow("review panel, phone") << QSize(390, 844) << 410 << 0.2 << Width::full << QRect(0, 434, 390, 410);
        QTest::newRow("settings panel, phone") << QSize(390, 844) << 390 << 0.25 << Width::full << QRect(0, 454, 390, 390);
        // halfCentred on an 820-wide window gives a width of 410 at x = (820 − 410) / 2 = 205,
        // with its top at 1180 − 410 = 770.
        QTest::newRow("review panel, tablet: half the width, centred")
            << QSize(820, 1180) << 410 << 0.2 << Width::halfCentred << QRect(205, 770, 410, 410);
        QTest::newRow("settings panel, tablet: the full width") << QSize(820, 1180) << 390 << 0.25 << Width::full << QRect(0, 790, 820, 390);
        // A window lower than the resting height clamps the panel to the window's full 300 pixels.
        QTest::newRow("a window lower than the panel") << QSize(390, 300) << 410 << 0.2 << Width::full << QRect(0, 0, 390, 300);
    }

    void restsAtItsHeightAboveTheBottomEdge()
    {
        QFETCH(QSize, window);
        QFETCH(int, restingHeight);
        QFETCH(qreal, alpha);
        QFETCH(Width, width);
        QFETCH(QRect, frame);

        m_window->resize(window);
        auto presentation = std::make_unique<BottomPanelPresentation>(restingHeight, alpha, 12);
        presentation->setWidth(width);
        auto *content = new PanelContent;
        bool presented = false;
        // Presented with animation; the completion flag is waited for before anything is measured.
        QVERIFY(m_root->present(content, std::move(presentation), true, [&] { presented = true; }));
        QTRY_VERIFY(presented);
        // The content sits in a surface widget, whose parent is the presentation layer, and the
        // content fills that surface.
        QWidget *surface = content->parentWidget();
        QCOMPARE(surface->geometry(), frame);
        QCOMPARE(content->geometry(), QRect(QPoint(0, 0), frame.size()));
        QCOMPARE(layerOf(content)->backdropAlpha(), alpha);

        // The panel keeps its place against the bottom edge when the window changes size.
        m_window->resize(window + QSize(100, 200));
        // After the window grows by 100×200, halfCentred expects half the new width, e.g. (820 +
        // 100) / 2 = 460, centred, with the bottom still on the window's last row.
        const int expectedWidth = width == Width::halfCentred ? (window.width() + 100) / 2 : window.width() + 100;
        QTRY_COMPARE(surface->width(), expectedWidth);
        QCOMPARE(surface->geometry().bottom(), m_window->height() - 1);
        QCOMPARE(surface->x(), (m_window->width() - expectedWidth) / 2);
    }

    void aTapOnTheBackdropDismisses()
    {
        PanelContent *content = presentPanel(false);
        // A tap on the panel's empty room is no tap on the backdrop.
        QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(content->width() / 2, content->height() - 40));
        // After a tap on the panel itself there is no dismissal and no interactive count.
        QTest::qWait(50);
        QCOMPARE(m_root->presentedViewController(), content);
        QCOMPARE(m_interactive, 0);

        // Over the dimmed window: what is under the point there is the backdrop.
        QWidget *backdrop = m_window->childAt(10, 10);
        // Outside the panel, the widget found at (10, 10) is the layer itself, which acts as the
        // backdrop.
        QCOMPARE(backdrop, layerOf(content));
        QTest::mouseClick(backdrop, Qt::LeftButton, {}, backdrop->mapFrom(m_window.get(), QPoint(10, 10)));
        QTRY_VERIFY(!m_root->presentedViewController());
        // A backdrop tap counts as one interactive dismissal and reports no drag end.
        QCOMPARE(m_interactive, 1);
        QVERIFY(m_targets.isEmpty());
    }

    void escapeDismisses()
    {
        PanelContent *content = presentPanel(false);
        // Escape sent to a child control still dismisses the panel.
        QTest::keyClick(content->button, Qt::Key_Escape);
        QTRY_VERIFY(!m_root->presentedViewController());
    }

    void followsADragAndSettles_data()
    {
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QList<int>>("steps"); // points down per move
        QTest::addColumn<int>("delay");        // milliseconds between moves
        QTest::addColumn<bool>("removed");

        // 4 × 15 = 60 points in all; 5 × 60 = 300 points, more than half of the 410-point panel.
        const QList<int> short_{15, 15, 15, 15};
        const QList<int> long_{60, 60, 60, 60, 60};
        // With 100 ms between moves a 60-point drag springs back. The same 60 points at 8 ms per
        // move count as a flick, which removes the panel when removal is allowed.
        QTest::newRow("a short slow drag springs back") << true << short_ << 100 << false;
        QTest::newRow("a drag past half the panel removes it") << true << long_ << 100 << true;
        QTest::newRow("a quick flick removes it") << true << short_ << 8 << true;
        // With setRemovableBySwipe(false), neither distance nor speed removes the panel; the drag
        // end targets resting.
        QTest::newRow("without removal a long drag springs back") << false << long_ << 100 << false;
        QTest::newRow("without removal a flick springs back") << false << short_ << 8 << false;
    }

    void followsADragAndSettles()
    {
        QFETCH(bool, removable);
        QFETCH(QList<int>, steps);
        QFETCH(int, delay);
        QFETCH(bool, removed);

        PanelContent *content = presentPanel(removable);
        QWidget *surface = content->parentWidget();
        const QRect resting = surface->geometry();
        // The drag starts 60 points above the content's bottom, in the empty room below the
        // button.
        const QPoint start = content->mapToGlobal(QPoint(content->width() / 2, content->height() - 60));
        const int total = std::accumulate(steps.begin(), steps.end(), 0);

        const QPoint end = dragFrom(content, start, steps, delay);
        // The panel went down with the finger, and the dimming lightened as it went.
        QCOMPARE(surface->y(), resting.y() + total);
        QVERIFY(layerOf(content)->backdropAlpha() < 0.2);
        release(content, end, delay);

        // Exactly one drag end is reported, targeting either hidden or resting.
        QCOMPARE(m_targets, QList<State>{removed ? State::hidden : State::resting});
        if (removed) {
            QTRY_VERIFY(!m_root->presentedViewController());
            QCOMPARE(m_interactive, 1);
        } else {
            // Springing back restores the resting frame and the 0.2 backdrop alpha, and does not
            // count as an interactive dismissal.
            QTRY_COMPARE(surface->geometry(), resting);
            QTRY_COMPARE(layerOf(content)->backdropAlpha(), 0.2);
            QCOMPARE(m_root->presentedViewController(), content);
            QCOMPARE(m_interactive, 0);
        }
    }

    void pulledUpItResistsAndComesBack()
    {
        PanelContent *content = presentPanel(true);
        QWidget *surface = content->parentWidget();
        const QRect resting = surface->geometry();
        const QPoint start = content->mapToGlobal(QPoint(content->width() / 2, content->height() - 60));
        // Three upward moves of 100 points each.
        const QPoint end = dragFrom(content, start, {-100, -100, -100}, 100);
        // An upward drag is damped: the panel rises by more than 0 but less than 150 of the 300
        // points dragged.
        const int raised = resting.top() - surface->y();
        QVERIFY2(raised > 0 && raised < 150, qPrintable(QString::number(raised)));
        // It stretches: the bottom stays on the window's edge.
        QCOMPARE(surface->geometry().bottom(), m_window->height() - 1);
        release(content, end, 100);
        QCOMPARE(m_targets, QList<State>{State::resting});
        QTRY_COMPARE(surface->geometry(), resting);
    }

    void theDragEndCanDismissThePanel()
    {
        // The settings panel: no removal; the feed dismisses it when a drag ends heading for its resting state.
        PanelContent *content = presentPanel(false);
        QPointer<PanelContent> watched(content);
        auto *presentation = static_cast<BottomPanelPresentation *>(content->presentation());
        // Replaces the handler set by presentPanel: this one records the target and, when the
        // target is resting, dismisses the panel from code.
        presentation->onDragEnded = [this](State target) {
            m_targets.append(target);
            if (target == State::resting)
                m_root->dismiss(true);
        };
        const QPoint start = content->mapToGlobal(QPoint(content->width() / 2, content->height() - 60));
        // A short, slow drag of 40 points that would otherwise spring back.
        release(content, dragFrom(content, start, {20, 20}, 100), 100);
        QCOMPARE(m_targets, QList<State>{State::resting});
        QTRY_VERIFY(!m_root->presentedViewController());
        QCOMPARE(m_interactive, 0); // the feed closed it, not the user's gesture
        // The content is deleted once the dismissal completes.
        QTRY_VERIFY(!watched);
    }

    void aDragOnAControlLeavesThePanel()
    {
        PanelContent *content = presentPanel(true);
        QWidget *surface = content->parentWidget();
        const QRect resting = surface->geometry();
        // The drag starts on the button's centre, so the events go to the button.
        const QPoint start = content->button->mapToGlobal(content->button->rect().center());
        const QPoint end = dragFrom(content->button, start, {60, 60, 60, 60}, 100);
        // A drag begun on a control leaves the panel in place and reports no drag end.
        QCOMPARE(surface->geometry(), resting);
        release(content->button, end, 100);
        QVERIFY(m_targets.isEmpty());
        QCOMPARE(m_root->presentedViewController(), content);
    }

private:
    PanelContent *presentPanel(bool removable)
    {
        auto presentation = std::make_unique<BottomPanelPresentation>(410, 0.2, 12);
        presentation->setRemovableBySwipe(removable);
        presentation->onInteractiveDismiss = [this] { ++m_interactive; };
        presentation->onDragEnded = [this](State target) { m_targets.append(target); };
        auto *content = new PanelContent;
        bool presented = false;
        m_root->present(content, std::move(presentation), true, [&] { presented = true; });
        // qFatal ends the whole run if the presentation does not complete within qWaitFor's
        // default timeout.
        if (!QTest::qWaitFor([&] { return presented; }))
            qFatal("the panel never came up");
        return content;
    }

    static PresentationLayer *layerOf(QWidget *content)
    {
        // The content's parent is the surface and the surface's parent is the layer; qobject_cast
        // gives null if that chain is different.
        return qobject_cast<PresentationLayer *>(content->parentWidget()->parentWidget());
    }

    // Presses at a point on the screen and moves by the steps, each `delay` ms after the last; the
    // events go to `target` wherever it has moved to by then. Returns where the finger is.
    static QPoint dragFrom(QWidget *target, QPoint at, const QList<int> &steps, int delay)
    {
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(at));
        for (int step : steps) {
            at.ry() += step;
            // Each move is mapped from the global point again, because target may have moved with
            // the panel; the delay spaces the moves in time.
            QTest::mouseMove(target, target->mapFromGlobal(at), delay);
        }
        return at;
    }

    static void release(QWidget *target, QPoint at, int delay)
    {
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(at), delay);
    }

    std::unique_ptr<Window> m_window;
    ViewController *m_root = nullptr;
    // m_interactive counts onInteractiveDismiss calls; m_targets lists each onDragEnded target in
    // order.
    int m_interactive = 0;
    QList<State> m_targets;
};

PIXOVERA_WIDGET_TEST_MAIN(BottomPanelPresentationTest)
#include "tst_bottompanelpresentation.moc"
