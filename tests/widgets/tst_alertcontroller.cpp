/*
 * Tests the alert controller as presented over a phone-sized window, which openPhoneWindow creates
 * before each test and which is destroyed after it. Alerts are shown either through the static
 * show helper or by building one, adding text fields and actions, and calling presentFrom on the
 * root view controller. Handlers are observed through journals captured by reference. The tests
 * cover when handlers run relative to dismissal, which keys press which buttons, button layout and
 * tab order, scrolling of long text, plain-text labels, accessibility, and refusal when the root
 * already presents something.
 */
#include "PhoneWindow.h"
#include "TestSupport.h"

#include "platform/widgets/AlertController.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using Style = AlertController::Style;

namespace {

// One action for a data row: its title and its style.
struct Button
{
    QString title;
    Style style;
};

// Linear search of the alert's action buttons by exact text; returns the first match, or null if
// no button has that title.
QAbstractButton *buttonTitled(AlertController *alert, const QString &title)
{
    for (QAbstractButton *button : alert->actionButtons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

} // namespace

// Registers the list type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Button>)

class AlertControllerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test starts with a fresh window and root; a failed QVERIFY in init aborts the test.
        QVERIFY(openPhoneWindow(m_window, m_root));
    }
    // Resetting destroys the window before the next init opens another one.
    void cleanup() { m_window.reset(); }

    void buttonRunsItsHandlerOnceTheAlertIsGone()
    {
        QStringList journal;
        // show presents the alert at once and returns it. The lambda records whether the root
        // still presents something at the moment the handler runs.
        auto *alert = AlertController::show(m_root, QStringLiteral("Saved!"), QStringLiteral("Added your creation to camera roll"),
                                            QStringLiteral("Cancel"), Style::cancel, [&] {
                                                // By now the alert no longer covers the screen.
                                                journal.append(m_root->presentedViewController() ? QStringLiteral("still up")
                                                                                                 : QStringLiteral("handled"));
                                            });
        QVERIFY(alert);
        QCOMPARE(m_root->presentedViewController(), alert);
        QAbstractButton *button = alert->actionButtons().value(0);
        QVERIFY(button);
        // Waits for the appearing transition to end, so the click lands on a fully shown alert.
        QTRY_VERIFY(alert->hasAppeared());
        QTest::mouseClick(button, Qt::LeftButton);
        // A second click while the alert fades out is not a second answer.
        QTest::mouseClick(button, Qt::LeftButton);
        // Checked straight after the clicks: the handler is held back until the dismissal
        // finishes.
        QVERIFY(journal.isEmpty()); // the handler waits for the dismissal
        QTRY_COMPARE(journal, QStringList{QStringLiteral("handled")});
        // After another 50 ms there is still only one entry, so the second click was ignored.
        QTest::qWait(50);
        QCOMPARE(journal.size(), 1);
    }

    void answeredWhileItStillFadesIn()
    {
        int handled = 0;
        auto *alert = AlertController::show(m_root, QStringLiteral("Failed to generate image"), QString(), QStringLiteral("OK"),
                                            Style::defaultStyle, [&] { ++handled; });
        // Return is sent before the appearing transition ends; the alert must still answer,
        // dismiss itself and run the handler once.
        QVERIFY(!alert->hasAppeared());
        QTest::keyClick(alert, Qt::Key_Return);
        QTRY_COMPARE(handled, 1);
        QVERIFY(!m_root->presentedViewController());
        // Waiting 300 ms lets the interrupted fade-in run out; the count must stay at 1.
        QTest::qWait(300); // the fade-in it cut short ends quietly
        QCOMPARE(handled, 1);
    }

    void keysPressTheirButtons_data()
    {
        QTest::addColumn<QList<Button>>("buttons");
        QTest::addColumn<bool>("withField");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("pressed"); // empty: none, the alert stays

        // Cancel then Submit, reused by the first five rows.
        const QList<Button> cancelSubmit{{QStringLiteral("Cancel"), Style::cancel}, {QStringLiteral("Submit"), Style::defaultStyle}};
        QTest::newRow("Return presses the default of two") << cancelSubmit << false << int(Qt::Key_Return) << QStringLiteral("Submit");
        QTest::newRow("Enter too") << cancelSubmit << false << int(Qt::Key_Enter) << QStringLiteral("Submit");
        QTest::newRow("Escape presses the cancel button") << cancelSubmit << false << int(Qt::Key_Escape) << QStringLiteral("Cancel");
        QTest::newRow("Return in a text field presses the default") << cancelSubmit << true << int(Qt::Key_Return) << QStringLiteral("Submit");
        QTest::newRow("Escape in a text field presses the cancel button") << cancelSubmit << true << int(Qt::Key_Escape) << QStringLiteral("Cancel");
        // With a single button, both Return and Escape press it whatever its style.
        QTest::newRow("Return presses the only button, even a cancel one")
            << QList<Button>{{QStringLiteral("OK"), Style::cancel}} << false << int(Qt::Key_Return) << QStringLiteral("OK");
        QTest::newRow("Escape presses the only button, even a default one")
            << QList<Button>{{QStringLiteral("OK"), Style::defaultStyle}} << false << int(Qt::Key_Escape) << QStringLiteral("OK");
        // Rows with an empty pressed string expect the key to be ignored, because no button of the
        // matching style exists among several.
        QTest::newRow("Escape without a cancel button among two does nothing")
            << QList<Button>{{QStringLiteral("Keep"), Style::defaultStyle}, {QStringLiteral("Delete"), Style::destructive}}
            << false << int(Qt::Key_Escape) << QString();
        QTest::newRow("Return without a default button does nothing")
            << QList<Button>{{QStringLiteral("Delete"), Style::destructive}, {QStringLiteral("Cancel"), Style::cancel}} << false
            << int(Qt::Key_Return) << QString();
        // Return picks the first default-style action in the order the actions were added.
        QTest::newRow("Return presses the first default of three")
            << QList<Button>{{QStringLiteral("Keep"), Style::defaultStyle}, {QStringLiteral("Delete"), Style::destructive},
                             {QStringLiteral("Cancel"), Style::cancel}}
            << false << int(Qt::Key_Return) << QStringLiteral("Keep");
    }

    void keysPressTheirButtons()
    {
        QFETCH(QList<Button>, buttons);
        QFETCH(bool, withField);
        QFETCH(int, key);
        QFETCH(QString, pressed);

        // Built by hand rather than through show, so that a text field can be added before
        // presenting.
        auto *alert = new AlertController(QStringLiteral("Send Suggestion"), QStringLiteral("Send us feedback"));
        if (withField)
            alert->addTextField();
        QStringList journal;
        for (const Button &button : buttons)
            alert->addAction(button.title, button.style, [&journal, title = button.title] { journal.append(title); });
        QVERIFY(alert->presentFrom(m_root));
        QTRY_VERIFY(alert->hasAppeared());
        // With a field, the key goes to the field; otherwise it goes to whatever has focus once
        // the alert has appeared, which must be the alert or one of its children.
        QWidget *target = withField ? static_cast<QWidget *>(alert->textFields().first()) : QApplication::focusWidget();
        QVERIFY(target);
        QVERIFY(alert->isAncestorOf(target) || target == alert);
        // Enter comes from the keypad, so it carries KeypadModifier.
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

        // For an empty pressed string: after 100 ms no handler has run and the alert is still
        // presented.
        if (pressed.isEmpty()) {
            QTest::qWait(100);
            QVERIFY(journal.isEmpty());
            QCOMPARE(m_root->presentedViewController(), alert);
        } else {
            QTRY_COMPARE(journal, QStringList{pressed});
            QVERIFY(!m_root->presentedViewController());
        }
    }

    void fieldTextReachesTheHandler()
    {
        auto *alert = new AlertController(QStringLiteral("Send Suggestion"), QStringLiteral("Send us feedback on what you'd like to see in the app"));
        alert->addTextField([](QLineEdit *field) { field->setPlaceholderText(QStringLiteral("Enter suggestion")); });
        // A sentinel that remains if the handler never runs.
        QString received = QStringLiteral("<not called>");
        alert->addAction(QStringLiteral("Cancel"), Style::cancel);
        alert->addAction(QStringLiteral("Submit"), Style::defaultStyle, [&] { received = alert->textFields().first()->text(); });
        alert->presentFrom(m_root);
        QLineEdit *field = alert->textFields().first();
        // The first text field takes focus once the alert is presented.
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->placeholderText(), QStringLiteral("Enter suggestion"));
        // The typed text holds quotes and a backslash, and an input-method commit adds an emoji
        // and right-to-left text, so any change on the way to the handler would show.
        QTest::keyClicks(field, QStringLiteral("More \"anime\" \\ styles"));
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral(" 🐉 التنين"));
        QApplication::sendEvent(field, &committed);
        QTest::mouseClick(buttonTitled(alert, QStringLiteral("Submit")), Qt::LeftButton);
        // The handler reads the field when it runs, after the click, and must get the typed and
        // the committed text joined unchanged.
        QTRY_COMPARE(received, QStringLiteral("More \"anime\" \\ styles 🐉 التنين"));
    }

    void buttonsAreLaidOutAsOnThePhone_data()
    {
        QTest::addColumn<QList<Button>>("buttons");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<QStringList>("shownOrder"); // left to right, top to bottom

        // Added as Submit then Cancel, but a pair is shown with the cancel button on the left.
        QTest::newRow("two side by side, cancel on the left")
            << QList<Button>{{QStringLiteral("Submit"), Style::defaultStyle}, {QStringLiteral("Cancel"), Style::cancel}} << true
            << QStringList{QStringLiteral("Cancel"), QStringLiteral("Submit")};
        // Three or more actions are stacked, and the cancel action is moved last wherever it was
        // added.
        QTest::newRow("three stacked, cancel last")
            << QList<Button>{{QStringLiteral("Cancel"), Style::cancel}, {QStringLiteral("Keep"), Style::defaultStyle},
                             {QStringLiteral("Delete"), Style::destructive}}
            << false << QStringList{QStringLiteral("Keep"), QStringLiteral("Delete"), QStringLiteral("Cancel")};
        // Titles too long for half the card force a pair to stack, in the order added here, with
        // cancel last.
        QTest::newRow("two too long for half the width are stacked")
            << QList<Button>{{QStringLiteral("Remind me about this much later"), Style::defaultStyle},
                             {QStringLiteral("Never ask me about this again"), Style::cancel}}
            << false << QStringList{QStringLiteral("Remind me about this much later"), QStringLiteral("Never ask me about this again")};
    }

    void buttonsAreLaidOutAsOnThePhone()
    {
        QFETCH(QList<Button>, buttons);
        QFETCH(bool, sideBySide);
        QFETCH(QStringList, shownOrder);

        auto *alert = new AlertController(QStringLiteral("Title"), QStringLiteral("Message"));
        alert->addTextField();
        for (const Button &button : buttons)
            alert->addAction(button.title, button.style);
        alert->presentFrom(m_root);
        QTRY_VERIFY(alert->hasAppeared());
        // The card stays between 270 and 300 pixels wide.
        QVERIFY(alert->width() >= 270 && alert->width() <= 300);

        QList<QAbstractButton *> shown;
        for (const QString &title : shownOrder)
            shown.append(buttonTitled(alert, title));
        // Neighbours in the shown order touch with no gap. Side by side, they share a top and the
        // next starts at the previous right + 1. Stacked, they share a left, the next starts at
        // the previous bottom + 1, and each spans the full card width.
        for (int i = 1; i < shown.size(); ++i) {
            const QRect before = shown.at(i - 1)->geometry();
            const QRect after = shown.at(i)->geometry();
            if (sideBySide) {
                QCOMPARE(after.top(), before.top());
                QCOMPARE(after.left(), before.right() + 1);
            } else {
                QCOMPARE(after.left(), before.left());
                QCOMPARE(after.top(), before.bottom() + 1);
                QCOMPARE(after.width(), alert->width());
            }
        }
        // All of them on the card, at its bottom.
        QCOMPARE(shown.last()->geometry().bottom(), alert->height() - 1);

        // Tab runs from the field through the buttons in the order shown, and round again.
        QLineEdit *field = alert->textFields().first();
        // The tab-order check needs the field to be focused first.
        QTRY_VERIFY(field->hasFocus());
        for (QAbstractButton *button : shown) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), button);
        }
        // One more Tab after the last button wraps back to the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void spaceOnAFocusedButtonPressesIt()
    {
        auto *alert = new AlertController(QStringLiteral("Delete picture?"), QString());
        QString pressed;
        alert->addAction(QStringLiteral("Delete"), Style::destructive, [&] { pressed = QStringLiteral("Delete"); });
        alert->addAction(QStringLiteral("Cancel"), Style::cancel, [&] { pressed = QStringLiteral("Cancel"); });
        alert->presentFrom(m_root);
        QTRY_VERIFY(alert->hasAppeared());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Cancel is on the left
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Two Tabs from the initial focus must end on Delete.
        QCOMPARE(QApplication::focusWidget(), buttonTitled(alert, QStringLiteral("Delete")));
        // Space activates the focused button as a click would, running its handler.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(pressed, QStringLiteral("Delete"));
    }

    void longTextScrollsAndTheButtonsStayOnScreen()
    {
        // 80 repeats of the sentence make a message far taller than the window.
        const QString message = QStringLiteral("Our service is currently experiencing unusually high generation volumes. ").repeated(80);
        auto *alert = AlertController::show(m_root, QStringLiteral("Pixovera High Traffic Warning"), message, QStringLiteral("OK"),
                                            Style::cancel);
        QTRY_VERIFY(alert->hasAppeared());
        const QRect window = m_window->rect();
        // The card rectangle in window coordinates, built from its top-left corner mapped into the
        // window.
        const QRect card(alert->mapTo(m_window.get(), QPoint(0, 0)), alert->size());
        QVERIFY2(window.contains(card), "the alert fits the window");
        QAbstractButton *ok = alert->actionButtons().first();
        // The button stays visible and inside the card, while the text scrolls instead: the scroll
        // area's vertical range is above zero.
        QVERIFY(ok->isVisible());
        QVERIFY(card.contains(QRect(ok->mapTo(m_window.get(), QPoint(0, 0)), ok->size())));
        auto *scroll = alert->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    }

    void textsAreShownAsTheyStand()
    {
        // A suggestion or an error text is never read as markup.
        const QString title = QStringLiteral("<b>Error</b>");
        // A message with an image tag, an entity and a link; in plain text format the labels show
        // these characters literally.
        const QString message = QStringLiteral("<img src=\"file:///etc/passwd\"> &amp; <a href=\"x\">link</a>");
        auto *alert = AlertController::show(m_root, title, message, QStringLiteral("OK"), Style::cancel);
        QStringList shown;
        for (QLabel *label : alert->findChildren<QLabel *>()) {
            // Only labels visible within the alert count. Each must use PlainText and hold its
            // string unchanged, title then message, in the order findChildren returns them.
            if (label->isVisibleTo(alert)) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
                shown.append(label->text());
            }
        }
        QCOMPARE(shown, (QStringList{title, message}));
    }

    void everyControlHasAnAccessibleName()
    {
        auto *alert = new AlertController(QStringLiteral("Send Suggestion"), QStringLiteral("Send us feedback"));
        alert->addTextField([](QLineEdit *field) { field->setPlaceholderText(QStringLiteral("Enter suggestion")); });
        alert->addAction(QStringLiteral("Cancel"), Style::cancel);
        alert->addAction(QStringLiteral("Submit"), Style::defaultStyle);
        alert->presentFrom(m_root);
        // The field's accessible name comes from its placeholder, each button's from its title,
        // and the alert's from its title.
        QCOMPARE(alert->textFields().first()->accessibleName(), QStringLiteral("Enter suggestion"));
        QCOMPARE(buttonTitled(alert, QStringLiteral("Submit"))->accessibleName(), QStringLiteral("Submit"));
        QCOMPARE(buttonTitled(alert, QStringLiteral("Cancel"))->accessibleName(), QStringLiteral("Cancel"));
        QCOMPARE(alert->accessibleName(), QStringLiteral("Send Suggestion"));
        // A screen reader announces it as an alert, by its title, with the message read after it.
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(alert);
        QVERIFY(card);
        QCOMPARE(card->role(), QAccessible::AlertMessage);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("Send Suggestion"));
        QCOMPARE(card->text(QAccessible::Description), QStringLiteral("Send us feedback"));
    }

    void aScreenAlreadyPresentingGetsNoAlert()
    {
        // The root already presents a form sheet, shown without animation, before any alert is
        // tried.
        QVERIFY(m_root->present(new ViewController, std::make_unique<FormSheetPresentation>(), false));
        bool ran = false;
        // show returns null while the root is busy, and its handler never runs.
        QVERIFY(!AlertController::show(m_root, QStringLiteral("Title"), QString(), QStringLiteral("OK"), Style::cancel, [&] { ran = true; }));
        // The QPointer turns null once the refused alert is deleted, so the wait below can detect
        // its deletion.
        QPointer<AlertController> refused(new AlertController(QStringLiteral("Title"), QString()));
        QVERIFY(!refused->presentFrom(m_root));
        QTRY_VERIFY(!refused); // nobody owns it, so it goes
        QVERIFY(!ran);
    }

private:
    // Both members are filled by openPhoneWindow in init.
    std::unique_ptr<Window> m_window;
    ViewController *m_root = nullptr;
};

PIXOVERA_WIDGET_TEST_MAIN(AlertControllerTest)
#include "tst_alertcontroller.moc"
