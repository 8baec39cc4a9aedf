/*
 * Drives InputBar inside a real Window and root ViewController at a 390 × 844 phone size. It sends
 * keys, input-method commits, pastes, touch, mouse and touchpad wheel events. It then checks the
 * send button's enabled state, the sendPressed and swiped signals, the bar's place at the bottom
 * edge and its growth with the text. init builds a fresh window for every test and row and waits
 * for it to be active before focusing the text view; cleanup destroys it, so no text, limit or
 * enabled state carries over.
 */
#include "TestSupport.h"

#include "platform/widgets/InputBar.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSignalSpy>

using Direction = InputBar::SwipeDirection;

namespace {

// Text the user enters as an input method (or a paste) hands it over: any script, any emoji.
void commit(QWidget *view, const QString &text)
{
    // An input method event holding only a commit string inserts the whole text in one step, as a
    // finished composition would. Unlike keyClicks, it can carry text no key produces, such as
    // emoji, right-to-left script or no-break spaces.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(view, &event);
}

} // namespace

class InputBarTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<Window>();
        m_window->resize(390, 844);
        m_screen = new ViewController;
        m_window->setRootViewController(m_screen);
        // The bar is a child of the screen view controller; the geometry tests compare it against
        // that screen's height.
        m_bar = new InputBar(m_screen);
        m_bar->setSendTitle(QStringLiteral("Generate"));
        m_window->makeKeyAndVisible();
        // Keys go to the active window only.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The text view must hold focus before any keyClick, or the keys would not reach it.
        m_bar->focusTextView();
        QTRY_VERIFY(m_bar->textView()->hasFocus());
    }
    void cleanup() { m_window.reset(); }

    void sendButtonFollowsTheUsersEdits_data()
    {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("enabled");

        // Each edit is "kind:argument" or a bare name, replayed in order by the test below.
        QTest::newRow("a typed letter enables") << false << QStringList{QStringLiteral("type:a")} << true;
        QTest::newRow("deleting it disables again") << false << QStringList{QStringLiteral("type:a"), QStringLiteral("backspace")} << false;
        QTest::newRow("undoing it disables again") << false << QStringList{QStringLiteral("type:a"), QStringLiteral("undo")} << false;
        // These rows start enabled, so they show that an edit leaving only white space turns send
        // off rather than merely not turning it on.
        QTest::newRow("spaces and line breaks are not a prompt")
            << true << QStringList{QStringLiteral("type:  "), QStringLiteral("newline"), QStringLiteral("commit: \t ")} << false;
        QTest::newRow("other white space neither")
            << true << QStringList{QString(QStringLiteral("commit:") + QChar(0x00A0) + QChar(0x3000) + QChar(0x2029))} << false;
        QTest::newRow("a letter after spaces is") << false << QStringList{QStringLiteral("type:   "), QStringLiteral("type:x")} << true;
        QTest::newRow("an emoji is") << false << QStringList{QStringLiteral("commit:🐉")} << true;
        QTest::newRow("right-to-left text is") << false << QStringList{QStringLiteral("commit:تنين")} << true;
        // Text set by the program leaves the enabled state as it was, in both directions; only the
        // user's own edits decide it.
        QTest::newRow("setting the text does not enable") << false << QStringList{QStringLiteral("set:Cyberpunk Tokyo")} << false;
        QTest::newRow("setting the text does not disable") << true << QStringList{QStringLiteral("set:")} << true;
        // After a program-set run of spaces, one typed space decides again, and the text is still
        // white space only.
        QTest::newRow("the next edit decides again")
            << true << QStringList{QStringLiteral("set:   "), QStringLiteral("type: ")} << false;
        QTest::newRow("an edit after a prefill enables")
            << false << QStringList{QStringLiteral("set:Ancient Roman street"), QStringLiteral("type:!")} << true;
    }

    void sendButtonFollowsTheUsersEdits()
    {
        QFETCH(bool, enabledBefore);
        QFETCH(QStringList, edits);
        QFETCH(bool, enabled);

        QPlainTextEdit *view = m_bar->textView();
        // The starting state is set directly so that each row can show a change from it, or the
        // lack of one.
        m_bar->setSendEnabled(enabledBefore);
        for (const QString &edit : edits) {
            // section takes everything after the first colon, so "commit: \t " keeps " \t " and an
            // empty "set:" gives an empty string.
            const QString argument = edit.section(QLatin1Char(':'), 1);
            if (edit.startsWith(QStringLiteral("type:")))
                QTest::keyClicks(view, argument);
            else if (edit.startsWith(QStringLiteral("commit:")))
                commit(view, argument);
            else if (edit.startsWith(QStringLiteral("set:")))
                m_bar->setText(argument);
            else if (edit == QStringLiteral("backspace"))
                QTest::keyClick(view, Qt::Key_Backspace);
            else if (edit == QStringLiteral("undo"))
                QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
            else if (edit == QStringLiteral("newline"))
                QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
        }
        // Both the bar's own flag and the real button are compared, so the two cannot disagree.
        QCOMPARE(m_bar->isSendEnabled(), enabled);
        QCOMPARE(m_bar->sendButton()->isEnabled(), enabled);
    }

    void keysPressSend_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QString>("textAfter");

        const QString prompt = QStringLiteral("Cyberpunk Tokyo");
        // Each row gives the enabled state, key, modifiers, whether sendPressed fires and the text
        // afterwards; sending never changes the text.
        QTest::newRow("Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier) << true << prompt;
        // The keypad's Enter arrives with KeypadModifier set, so that combination is tested
        // separately from Return.
        QTest::newRow("Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << prompt;
        QTest::newRow("Ctrl+Return") << true << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << prompt;
        QTest::newRow("Ctrl+Enter") << true << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << true << prompt;
        QTest::newRow("Shift+Return breaks the line") << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false
                                                      << prompt + QLatin1Char('\n');
        QTest::newRow("Return with send disabled does nothing") << false << int(Qt::Key_Return) << int(Qt::NoModifier) << false << prompt;
        QTest::newRow("Ctrl+Return with send disabled does nothing")
            << false << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << prompt;
    }

    void keysPressSend()
    {
        QFETCH(bool, enabled);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, sends);
        QFETCH(QString, textAfter);

        // The prompt is typed before send is set, since typing a letter would itself enable send.
        QTest::keyClicks(m_bar->textView(), QStringLiteral("Cyberpunk Tokyo"));
        m_bar->setSendEnabled(enabled);
        QSignalSpy sent(m_bar, &InputBar::sendPressed);
        // Key and modifiers travel through the data table as ints and are cast back here.
        QTest::keyClick(m_bar->textView(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(sent.size(), sends ? 1 : 0);
        if (sends)
            QCOMPARE(sent.first().first().toString(), QStringLiteral("Cyberpunk Tokyo"));
        // Sending leaves the text as it was; only Shift+Return adds its line break.
        QCOMPARE(m_bar->text(), textAfter);
    }

    void sendHandsOverTheTextAsItStands()
    {
        QSignalSpy sent(m_bar, &InputBar::sendPressed);
        QTest::keyClicks(m_bar->textView(), QStringLiteral("  two"));
        QTest::keyClick(m_bar->textView(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(m_bar->textView(), QStringLiteral("lines  "));
        // Clicking the button sends just as Return does.
        QTest::mouseClick(m_bar->sendButton(), Qt::LeftButton);
        QCOMPARE(sent.size(), 1);
        // The text is handed over untrimmed, with its leading and trailing spaces and its line
        // break kept.
        QCOMPARE(sent.first().first().toString(), QStringLiteral("  two\nlines  "));
        // Sending leaves the text to the screen.
        QCOMPARE(m_bar->text(), QStringLiteral("  two\nlines  "));
    }

    void spinnerStandsInForTheTitle()
    {
        QAbstractButton *send = m_bar->sendButton();
        m_bar->setSendEnabled(true);
        QVERIFY(!m_bar->isSpinning());
        // The idle rendering is kept so that stopping can be checked to restore it pixel for
        // pixel.
        const QImage idle = send->grab().toImage();
        m_bar->startSpinner();
        m_bar->startSpinner(); // a second start changes nothing
        QVERIFY(m_bar->isSpinning());
        // While spinning, the button carries an accessible description that is cleared again on
        // stop.
        QVERIFY(!send->accessibleDescription().isEmpty());
        QVERIFY(send->grab().toImage() != idle);
        QVERIFY(send->isEnabled()); // the screen decides about that
        m_bar->stopSpinner();
        QVERIFY(!m_bar->isSpinning());
        QVERIFY(send->accessibleDescription().isEmpty());
        QCOMPARE(send->grab().toImage(), idle);
        // A second stop, like a second start, leaves the state unchanged.
        m_bar->stopSpinner();
        QVERIFY(!m_bar->isSpinning());
    }

    void swipesAreReported_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QPoint>("distance");
        QTest::addColumn<QList<Direction>>("reported");

        // Each row gives the gesture kind, its distance in pixels and the swipe directions
        // expected from it.
        QTest::newRow("Alt+Left") << QStringLiteral("keys") << QPoint(-1, 0) << QList<Direction>{Direction::left};
        QTest::newRow("Alt+Right") << QStringLiteral("keys") << QPoint(1, 0) << QList<Direction>{Direction::right};
        QTest::newRow("a finger to the left") << QStringLiteral("touch") << QPoint(-80, 6) << QList<Direction>{Direction::left};
        QTest::newRow("a finger to the right") << QStringLiteral("touch") << QPoint(80, -6) << QList<Direction>{Direction::right};
        // A finger moving 30 pixels sideways is too short to count as a swipe.
        QTest::newRow("a finger moving too little") << QStringLiteral("touch") << QPoint(-30, 0) << QList<Direction>{};
        // A finger moving 50 across and 60 down moves mostly down, so it is not a sideways swipe.
        QTest::newRow("a finger moving mostly down") << QStringLiteral("touch") << QPoint(50, 60) << QList<Direction>{};
        // A mouse drag of the same length selects text instead of swiping, as checked below.
        QTest::newRow("a mouse drag selects instead") << QStringLiteral("mouse") << QPoint(-120, 0) << QList<Direction>{};
    }

    void swipesAreReported()
    {
        QFETCH(QString, gesture);
        QFETCH(QPoint, distance);
        QFETCH(QList<Direction>, reported);

        m_bar->setText(QStringLiteral("Ship fighting against raging sea"));
        QWidget *viewport = m_bar->textView()->viewport();
        QSignalSpy swiped(m_bar, &InputBar::swiped);
        // The start is shifted 60 pixels against the direction of travel so the move stays inside
        // the viewport. For (−80, 6) it starts at centre + 60 and ends at centre − 20.
        const QPoint start = viewport->rect().center() + QPoint(distance.x() < 0 ? 60 : -60, 0);
        const QPoint end = start + distance;
        if (gesture == QStringLiteral("keys")) {
            // Only the sign of the distance matters for keys: Alt+Left or Alt+Right.
            QTest::keyClick(m_bar->textView(), distance.x() < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
        } else if (gesture == QStringLiteral("touch")) {
            // A finger on a touch screen reaches the text view as mouse events from that screen.
            static QPointingDevice *const finger = QTest::createTouchDevice();
            auto touch = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
                // The events carry the touch device as their source, so the viewport sees them as
                // coming from a touchscreen. The release reports no buttons still held.
                QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier, finger);
                QApplication::sendEvent(viewport, &event);
            };
            touch(QEvent::MouseButtonPress, start, Qt::LeftButton);
            touch(QEvent::MouseMove, start + distance / 2, Qt::LeftButton);
            touch(QEvent::MouseMove, end, Qt::LeftButton);
            touch(QEvent::MouseButtonRelease, end, Qt::NoButton);
        } else {
            QTest::mousePress(viewport, Qt::LeftButton, {}, start);
            QTest::mouseMove(viewport, start + distance / 2);
            QTest::mouseMove(viewport, end);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
            // The mouse drag must have selected text, showing it was handled as a drag and not as
            // a swipe.
            QVERIFY(m_bar->textView()->textCursor().hasSelection());
        }
        QList<Direction> seen;
        for (const QList<QVariant> &arguments : swiped)
            seen.append(arguments.first().value<Direction>());
        QCOMPARE(seen, reported);
    }

    void aTouchpadSwipeCountsOnce_data()
    {
        QTest::addColumn<QList<QPoint>>("steps"); // pixel deltas of one gesture
        QTest::addColumn<int>("swipes");

        // Six steps of −15 move 90 pixels sideways, with a 1-pixel wobble; this is enough for one
        // swipe.
        QTest::newRow("sideways") << QList<QPoint>{{-15, 0}, {-15, 1}, {-15, 0}, {-15, 0}, {-15, 0}, {-15, 0}} << 1;
        // Two steps move only 30 pixels, too short to count.
        QTest::newRow("too short") << QList<QPoint>{{-15, 0}, {-15, 0}} << 0;
        // Mostly vertical deltas scroll the text and must not report a swipe.
        QTest::newRow("scrolling the text") << QList<QPoint>{{0, -30}, {2, -30}, {0, -30}} << 0;
    }

    void aTouchpadSwipeCountsOnce()
    {
        QFETCH(QList<QPoint>, steps);
        QFETCH(int, swipes);

        QWidget *viewport = m_bar->textView()->viewport();
        QSignalSpy swiped(m_bar, &InputBar::swiped);
        const QPointF at = viewport->rect().center();
        auto scroll = [&](QPoint delta, Qt::ScrollPhase phase) {
            // Each step sends its pixel delta and twice that as the angle delta, together with its
            // scroll phase.
            QWheelEvent event(at, viewport->mapToGlobal(at), delta, delta * 2, Qt::NoButton, Qt::NoModifier, phase, false);
            QApplication::sendEvent(viewport, &event);
        };
        // Two gestures alike, one after the other.
        for (int gesture = 0; gesture < 2; ++gesture) {
            scroll({}, Qt::ScrollBegin);
            for (const QPoint &step : steps)
                scroll(step, Qt::ScrollUpdate);
            scroll({}, Qt::ScrollEnd);
            // A momentum event after the gesture has ended must not add a second swipe for the
            // same gesture.
            scroll(steps.last(), Qt::ScrollMomentum);
        }
        // Two identical gestures are sent, each to be counted at most once, hence twice the
        // per-gesture count.
        QCOMPARE(swiped.size(), 2 * swipes);
    }

    void pinnedToTheBottomEdgeAndGrowsUpward()
    {
        // With one empty line the bar is 50 pixels tall and spans the full width, its top at 844 −
        // 50 = 794.
        QCOMPARE(m_bar->geometry(), QRect(0, 844 - 50, 390, 50));
        m_window->resize(820, 1180);
        QTRY_COMPARE(m_bar->geometry(), QRect(0, 1180 - 50, 820, 50));
        m_window->resize(390, 844);
        QTRY_COMPARE(m_bar->geometry(), QRect(0, 844 - 50, 390, 50));

        QPlainTextEdit *view = m_bar->textView();
        QList<int> heights{m_bar->height()};
        for (int line = 2; line <= 7; ++line) {
            QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(view, QStringLiteral("line"));
            // QRect::bottom is top + height − 1, so this checks the bar stays flush with the
            // screen's bottom edge as it grows upward.
            QTRY_COMPARE(m_bar->geometry().bottom(), m_screen->height() - 1);
            heights.append(m_bar->height());
        }
        // One to five lines, each taller than the last; from the sixth on the text scrolls.
        for (int i = 1; i < 5; ++i)
            QVERIFY2(heights.at(i) > heights.at(i - 1), qPrintable(QString::number(i)));
        // heights[5] and heights[6], with six and seven lines, equal the five-line height in
        // heights[4]; beyond five lines the text scrolls.
        QCOMPARE(heights.at(5), heights.at(4));
        QCOMPARE(heights.at(6), heights.at(4));

        m_bar->setText(QString());
        // Clearing the text brings the bar back to its one-line height.
        QTRY_COMPARE(m_bar->height(), 50);
    }

    void anyTextIsTaken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enables");

        QString long_;
        // Numbered words are appended until the text reaches at least 10,000 characters, then it
        // is cut to exactly 10,000.
        for (int i = 0; long_.size() < 10000; ++i)
            long_ += QStringLiteral("word%1 ").arg(i);
        long_.truncate(10000);
        QTest::newRow("10,000 characters") << long_ << true;
        QTest::newRow("a thousand short lines") << QStringLiteral("a line\n").repeated(1000) << true;
        QTest::newRow("emoji") << QStringLiteral("🐉🌊🏯👩🏽‍🎨🇯🇵") << true;
        QTest::newRow("right to left") << QStringLiteral("منارة على جرف عند الغسق") << true;
        // Five thousand spaces are still white space only, so they neither enable send nor send on
        // Return.
        QTest::newRow("spaces only") << QStringLiteral(" ").repeated(5000) << false;
    }

    void anyTextIsTaken()
    {
        QFETCH(QString, text);
        QFETCH(bool, enables);

        // The five-line height is measured first, as the cap for the heights checked below.
        const int fiveLines = [this] {
            m_bar->setText(QStringLiteral("1\n2\n3\n4\n5"));
            return m_bar->height();
        }();
        // The text is cleared so the commit is the only edit, and it alone decides whether send is
        // enabled.
        m_bar->setText(QString());
        commit(m_bar->textView(), text);
        QCOMPARE(m_bar->text(), text);
        QCOMPARE(m_bar->isSendEnabled(), enables);
        QVERIFY(m_bar->height() <= fiveLines);
        QCOMPARE(m_bar->geometry().bottom(), m_screen->height() - 1);

        QSignalSpy sent(m_bar, &InputBar::sendPressed);
        // Return sends only when the committed text enabled send, and then sends it unchanged.
        QTest::keyClick(m_bar->textView(), Qt::Key_Return);
        QCOMPARE(sent.size(), enables ? 1 : 0);
        if (enables)
            QCOMPARE(sent.first().first().toString(), text);
    }

    void aBoundedBarHoldsNoMoreThanItsLength_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // One unbroken word of a million letters, and 7,000 characters of short words, both
        // overrun the 4,000 bound.
        const QString endless(1'000'000, QLatin1Char('w'));
        const QString words = QStringLiteral("a word ").repeated(1000);
        for (const char *way : {"set", "paste", "commit"}) {
            const QString name = QString::fromLatin1(way);
            QTest::addRow("%s one endless word", way) << name << endless << endless.left(4000);
            QTest::addRow("%s many words", way) << name << words << words.left(4000);
            // An emoji across the bound goes whole or not at all.
            const QString edge = QString(3999, QLatin1Char('x')) + QStringLiteral("🐉tail");
            QTest::addRow("%s emoji at the bound", way) << name << edge << QString(3999, QLatin1Char('x'));
            QTest::addRow("%s short", way) << name << QStringLiteral("a fox") << QStringLiteral("a fox");
        }
    }

    void aBoundedBarHoldsNoMoreThanItsLength()
    {
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        // The bound is set before the text arrives, so each of the three ways of entering it must
        // respect it.
        m_bar->setMaximumLength(4000);
        if (way == QLatin1String("set")) {
            m_bar->setText(text);
        } else if (way == QLatin1String("paste")) {
            QApplication::clipboard()->setText(text);
            // The clipboard text goes through the text view's own paste.
            m_bar->textView()->paste();
        } else {
            commit(m_bar->textView(), text);
        }
        // The sizes are compared first, so a mismatch reports two lengths before the strings.
        QCOMPARE(m_bar->text().size(), kept.size());
        QCOMPARE(m_bar->text(), kept);
        // Full: typing adds nothing more, and the bar keeps its five lines at most.
        if (kept.size() == 4000) {
            QTest::keyClicks(m_bar->textView(), QStringLiteral("more"));
            QCOMPARE(m_bar->text(), kept);
        }
        // However long the text, the bar stays under half the screen's height and stays on its
        // bottom edge.
        QVERIFY(m_bar->height() < m_screen->height() / 2);
        QCOMPARE(m_bar->geometry().bottom(), m_screen->height() - 1);
    }

    void anEndlessWordIsLaidOutInTime()
    {
        // Without a bound: the view takes a million letters of one word as they are, and the bar
        // still shows its five lines. (Fitting each line at a word boundary first would take minutes.)
        const QString endless(1'000'000, QLatin1Char('w'));
        // With no bound set, all million letters are kept.
        m_bar->setText(endless);
        QCOMPARE(m_bar->text().size(), endless.size());
        QVERIFY(m_bar->height() < m_screen->height() / 2);
        m_bar->setText(QStringLiteral("short again"));
        // The height comes back to one line once short text replaces the long word.
        QTRY_COMPARE(m_bar->height(), 50);
    }

    void focusAndNames()
    {
        m_bar->setPlaceholder(QStringLiteral("Start writing your first prompt here"));
        QCOMPARE(m_bar->placeholder(), QStringLiteral("Start writing your first prompt here"));
        // The placeholder doubles as the text view's accessible name, and the send title set in
        // init as the button's.
        QCOMPARE(m_bar->textView()->accessibleName(), QStringLiteral("Start writing your first prompt here"));
        QCOMPARE(m_bar->sendButton()->accessibleName(), QStringLiteral("Generate"));
        // The placeholder shows whole, however narrow the phone.
        QVERIFY(m_bar->height() > 50);

        // endEditing takes focus from the text view, and focusTextView gives it back.
        m_bar->endEditing();
        QVERIFY(!m_bar->textView()->hasFocus());
        m_bar->focusTextView();
        QVERIFY(m_bar->textView()->hasFocus());
        // Tab leaves the text for the send button instead of typing a tab.
        m_bar->setSendEnabled(true);
        QTest::keyClick(m_bar->textView(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_bar->sendButton());
        // No tab character is typed into the text.
        QCOMPARE(m_bar->text(), QString());
    }

private:
    // The window is made anew by each init and destroyed in cleanup; the screen and bar pointers
    // are set anew alongside it.
    std::unique_ptr<Window> m_window;
    ViewController *m_screen = nullptr;
    InputBar *m_bar = nullptr;
};

PIXOVERA_WIDGET_TEST_MAIN(InputBarTest)
#include "tst_inputbar.moc"
