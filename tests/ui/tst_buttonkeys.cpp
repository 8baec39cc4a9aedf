/*
 * Checks that every button kind built by make, from tag and alert buttons to the share panel's
 * focus-ring buttons, emits clicked exactly once for Return, keypad Enter or Space, whether the
 * key is tapped or held. keysPressOnce_data crosses seven kinds with three keys and two hold
 * lengths. keysPressOnce builds each button in a shown window, replays the key through send and
 * counts clicked with a spy. otherKeysPassThrough checks that the alert button leaves Escape, a
 * letter and Ctrl+Return unaccepted and unclicked.
 */
#include "TestSupport.h"

#include "platform/widgets/AlertButton.h"
#include "platform/widgets/FocusRingButton.h"
#include "platform/widgets/LinkPreview.h"
#include "platform/widgets/SharePanel.h"
#include "platform/widgets/TagView.h"
#include "ui/common/RoundedButton.h"
#include "ui/onboarding/BubbleCell.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QKeyEvent>
#include <QSignalSpy>

// Every kind of button answers Return, Enter and Space the same way, and a held key presses it once.
class ButtonKeysTest final : public QObject
{
    Q_OBJECT

private:
    // The buttons under test, by kind; the share panel's are its own private classes.
    QAbstractButton *make(const QString &kind, QWidget *parent)
    {
        // Any kind other than the five named here falls through to the share panel branch, which
        // then picks one of the panel's buttons.
        if (kind == QStringLiteral("tag"))
            return new TagView(QStringLiteral("A cat"), parent);
        if (kind == QStringLiteral("alert"))
            return new AlertButton(QStringLiteral("OK"), parent);
        if (kind == QStringLiteral("rounded"))
            return new RoundedButton(QStringLiteral("Save"), Qt::white, Qt::black, parent);
        if (kind == QStringLiteral("onboarding"))
            return new OnboardingButton(QStringLiteral("Continue"), Qt::blue, parent);
        if (kind == QStringLiteral("bubble"))
            return new BubbleCell(parent);
        auto *panel = new SharePanel({SharePanel::Item::ofText(QStringLiteral("Look")), SharePanel::Item::ofLink(QUrl(QStringLiteral("https://example.com/")))},
                                     LinkPreview{QStringLiteral("Pixovera"), QUrl(QStringLiteral("https://example.com/")), QImage()}, parent);
        // findChildren below only sees what has been built by this point, so the panel's view is
        // loaded first.
        panel->loadViewIfNeeded();
        const auto buttons = panel->findChildren<FocusRingButton *>();
        for (FocusRingButton *button : buttons) {
            // Comparing the two booleans returns the Close-named button for "share close" and the
            // first other focus-ring button for "share action".
            const bool close = button->accessibleName() == QStringLiteral("Close");
            if (close == (kind == QStringLiteral("share close")))
                return button;
        }
        // Reached only if the panel has no button for the requested side; keysPressOnce then fails
        // at QVERIFY(button).
        return nullptr;
    }

    static void send(QWidget *target, QEvent::Type type, int key, bool repeat)
    {
        // Keypad Enter carries the keypad modifier as a real keypad key does; Return and Space
        // carry none.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        // Space sends a space as its text, while Return and Enter both send a carriage return.
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        // The repeat flag marks autorepeat events, which must not turn into extra clicks.
        QKeyEvent event(type, key, modifiers, text, repeat);
        QApplication::sendEvent(target, &event);
    }

private Q_SLOTS:
    void keysPressOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("repeats");

        const QStringList kinds{QStringLiteral("tag"),        QStringLiteral("alert"),  QStringLiteral("rounded"),
                                QStringLiteral("onboarding"), QStringLiteral("bubble"), QStringLiteral("share action"),
                                QStringLiteral("share close")};
        for (const QString &kind : kinds) {
            // Each kind gets six rows: each key pressed once, and each key held for three repeat
            // pairs, so seven kinds give 42 rows.
            for (const auto &[name, key] : {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter}, std::pair{"Space", Qt::Key_Space}}) {
                QTest::addRow("%s, %s", qPrintable(kind), name) << kind << int(key) << 0;
                QTest::addRow("%s, %s held", qPrintable(kind), name) << kind << int(key) << 3;
            }
        }
    }
    void keysPressOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(int, repeats);

        QWidget window;
        QAbstractButton *button = make(kind, &window);
        QVERIFY(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The spy counts only from here, so nothing during setup and exposure is counted.
        QSignalSpy clicked(button, &QAbstractButton::clicked);

        // A held key repeats as release and press pairs marked as repeats, then lets go for real.
        send(button, QEvent::KeyPress, key, false);
        // With repeats at 3 the sequence is a press, three release/press pairs flagged as repeats,
        // then a final release: eight events in all.
        for (int i = 0; i < repeats; ++i) {
            send(button, QEvent::KeyRelease, key, true);
            send(button, QEvent::KeyPress, key, true);
        }
        send(button, QEvent::KeyRelease, key, false);

        // Held or not, the whole sequence must yield a single click.
        QCOMPARE(clicked.size(), 1);
    }

    void otherKeysPassThrough()
    {
        // Keys the button does not own reach the screen around it (the alert's Escape, the panel's).
        QWidget window;
        // The window is never shown; events go straight to the button, so neither focus nor
        // exposure is needed.
        auto *button = new AlertButton(QStringLiteral("OK"), &window);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_A)}) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(button, &event);
            // An unaccepted event is what lets the parent screen handle the key, so accepting
            // Escape or A here fails the test.
            QVERIFY(!event.isAccepted());
        }
        // Ctrl+Return belongs to shortcuts, not to the button.
        QKeyEvent modified(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        QApplication::sendEvent(button, &modified);
        QVERIFY(!modified.isAccepted());
        // None of the three presses may click the button.
        QCOMPARE(clicked.size(), 0);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(ButtonKeysTest)
#include "tst_buttonkeys.moc"
