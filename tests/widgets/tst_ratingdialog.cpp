/*
 * Checks the rating prompt shown over a phone-sized window: whether RatingDialog::request presents
 * it and how often it calls the caller's gate, how keys and clicks choose stars and deliver an
 * answer, how it reads to accessibility tools, and where keyboard focus lands after Escape. init
 * opens a fresh window and root before each test and cleanup destroys it, so each test starts with
 * nothing presented. The present helper requests the prompt with a gate that always agrees, routes
 * both answer callbacks into m_answers as strings such as "submit 4" or "not now", and waits until
 * the prompt has appeared.
 */
#include "PhoneWindow.h"
#include "TestSupport.h"

#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/RatingDialog.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A screen with a button and a prompt field that takes the keys back when nothing had them.
class PromptScreen final : public ViewController
{
public:
    PromptScreen()
    {
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Other"), this);
        prompt = new QLineEdit(this);
        layout->addWidget(button);
        layout->addWidget(prompt);
    }
    // escapeGivesTheKeysBack expects focus to land here when no widget had focus before the
    // prompt.
    QWidget *preferredFocusWidget() const override { return prompt; }
    // Public so the test can give the button focus and compare the focus widget against it.
    QPushButton *button;
    QLineEdit *prompt;
};

} // namespace

class RatingDialogTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // openPhoneWindow fills both m_window and m_root; if it returns false the test row fails
        // before running.
        QVERIFY(openPhoneWindow(m_window, m_root));
        // Answers from the previous row would otherwise still be in the list.
        m_answers.clear();
    }
    void cleanup() { m_window.reset(); }

    void showsOnlyWhenTheCallerAgrees_data()
    {
        QTest::addColumn<bool>("busy"); // the screen already presents something
        QTest::addColumn<bool>("mayShow");
        // How many times the gate lambda is expected to have been called.
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("shown");

        QTest::newRow("allowed") << false << true << 1 << true;
        QTest::newRow("the limit says no") << false << false << 1 << false;
        // Nothing could appear, so a limit that counts displays is not even asked.
        QTest::newRow("the screen is busy") << true << true << 0 << false;
    }

    void showsOnlyWhenTheCallerAgrees()
    {
        QFETCH(bool, busy);
        QFETCH(bool, mayShow);
        QFETCH(int, asked);
        QFETCH(bool, shown);

        // Gives the root a presented controller first, so the prompt has to find the screen
        // occupied.
        if (busy)
            QVERIFY(m_root->present(new ViewController, std::make_unique<FormSheetPresentation>(), false));
        int questions = 0;
        // The gate counts its calls, so the test can tell a refusal from a gate that was never
        // asked.
        RatingDialog *dialog = RatingDialog::request(m_root, QStringLiteral("Pixovera"), [&] {
            ++questions;
            return mayShow;
        });
        QCOMPARE(questions, asked);
        QCOMPARE(dialog != nullptr, shown);
        if (shown) {
            QCOMPARE(m_root->presentedViewController(), dialog);
            QVERIFY(!dialog->findChildren<QLabel *>().isEmpty());
            QCOMPARE(dialog->accessibleName(), QStringLiteral("Enjoying Pixovera?"));
        } else if (!busy) {
            QVERIFY(!m_root->presentedViewController());
        }
    }

    void keyboardPicksAndAnswers_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("answer");

        // Stored as int because the column holds QList<int>; converted back to Qt::Key when sent.
        const int right = Qt::Key_Right;
        const int left = Qt::Key_Left;
        QTest::newRow("three to the right, Return") << QList<int>{right, right, right, Qt::Key_Return} << QStringLiteral("submit 3");
        QTest::newRow("back one") << QList<int>{right, right, right, left, Qt::Key_Return} << QStringLiteral("submit 2");
        QTest::newRow("End") << QList<int>{int(Qt::Key_End), Qt::Key_Return} << QStringLiteral("submit 5");
        // One star, then two steps left: the second Left is expected to stay at one star.
        QTest::newRow("no lower than one star") << QList<int>{right, left, left, Qt::Key_Return} << QStringLiteral("submit 1");
        // End reaches five stars, and the extra Right is expected to leave it at five.
        QTest::newRow("no higher than five") << QList<int>{int(Qt::Key_End), right, Qt::Key_Return} << QStringLiteral("submit 5");
        QTest::newRow("a digit") << QList<int>{int(Qt::Key_4), Qt::Key_Return} << QStringLiteral("submit 4");
        QTest::newRow("Escape is Not Now") << QList<int>{right, right, int(Qt::Key_Escape)} << QStringLiteral("not now");
        QTest::newRow("Return without a star does nothing") << QList<int>{int(Qt::Key_Return)} << QString();
    }

    void keyboardPicksAndAnswers()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, answer);

        RatingDialog *dialog = present();
        // Each key goes to whatever has focus at that moment, since focus may move inside the
        // prompt.
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        if (answer.isEmpty()) {
            // Gives a late answer time to arrive, so an empty list really means nothing was
            // answered.
            QTest::qWait(100);
            QVERIFY(m_answers.isEmpty());
            QCOMPARE(m_root->presentedViewController(), dialog);
            QVERIFY(!dialog->submitButton()->isVisible());
        } else {
            // QTRY because the answer comes only after the prompt has closed.
            QTRY_COMPARE(m_answers, QStringList{answer});
            QVERIFY(!m_root->presentedViewController());
        }
    }

    void submitAppearsOnceAStarIsPicked()
    {
        RatingDialog *dialog = present();
        QVERIFY(dialog->notNowButton()->isVisible());
        QVERIFY(!dialog->submitButton()->isVisible());
        QWidget *stars = dialog->starsView();
        // The fourth of five stars, clicked.
        QTest::mouseClick(stars, Qt::LeftButton, {}, QPoint(stars->width() / 2 + stars->width() / 5, stars->height() / 2));
        QCOMPARE(dialog->rating(), 4);
        QVERIFY(dialog->submitButton()->isVisible());
        QCOMPARE(dialog->submitButton()->accessibleName(), QStringLiteral("Submit"));
        QVERIFY(!stars->accessibleName().isEmpty());
        // Both answers share the row.
        QCOMPARE(dialog->submitButton()->y(), dialog->notNowButton()->y());
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QVERIFY(m_answers.isEmpty()); // the answer waits for the prompt to close
        QTRY_COMPARE(m_answers, QStringList{QStringLiteral("submit 4")});
    }

    void readsAsADialog()
    {
        RatingDialog *dialog = present();
        // Returns null when the widget has no accessibility interface, so the QVERIFY guards the
        // calls below.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(dialog);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Dialog);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Enjoying Pixovera?"));
    }

    void escapeGivesTheKeysBack_data()
    {
        QTest::addColumn<bool>("focusedBefore");
        QTest::newRow("to the control that had them") << true;
        QTest::newRow("to the screen's own control when none had them") << false;
    }

    // Once the prompt is answered with Escape the keys are somewhere again, so the screen's keys and Tab
    // work without a click first.
    void escapeGivesTheKeysBack()
    {
        QFETCH(bool, focusedBefore);
        auto *screen = new PromptScreen;
        // The prompt is requested from this screen, not from m_root, so focus is restored within
        // it.
        m_window->setRootViewController(screen);
        // Focus can only be set and read reliably once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        if (focusedBefore) {
            screen->button->setFocus(Qt::TabFocusReason);
            QVERIFY(screen->button->hasFocus());
        } else {
            // Leaves no widget with focus, the case where the screen's preferred widget must take
            // it.
            if (QApplication::focusWidget())
                QApplication::focusWidget()->clearFocus();
            QVERIFY(!QApplication::focusWidget());
        }
        RatingDialog *dialog = RatingDialog::request(screen, QStringLiteral("Pixovera"), [] { return true; });
        QVERIFY(dialog);
        // Escape sent before the prompt has appeared would go to the wrong widget.
        QTRY_VERIFY(dialog->hasAppeared());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!screen->presentedViewController());
        // The cast gives both branches of the conditional the same type, QWidget *.
        QTRY_COMPARE(QApplication::focusWidget(), focusedBefore ? static_cast<QWidget *>(screen->button) : screen->prompt);
    }

    void notNowCloses()
    {
        RatingDialog *dialog = present();
        QTest::mouseClick(dialog->notNowButton(), Qt::LeftButton);
        // A second click on the closing prompt must not produce a second answer.
        QTest::mouseClick(dialog->notNowButton(), Qt::LeftButton);
        QTRY_COMPARE(m_answers, QStringList{QStringLiteral("not now")});
        // Leaves time for a duplicate answer to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(m_answers.size(), 1);
    }

private:
    RatingDialog *present()
    {
        RatingDialog *dialog = RatingDialog::request(m_root, QStringLiteral("Pixovera"), [] { return true; });
        // QVERIFY cannot be used in a function that returns a value, so a failure aborts the run
        // instead.
        if (!dialog)
            qFatal("no rating prompt");
        // Both callbacks write into m_answers, the one list the tests compare.
        dialog->onSubmit = [this](int stars) { m_answers.append(QStringLiteral("submit %1").arg(stars)); };
        dialog->onNotNow = [this] { m_answers.append(QStringLiteral("not now")); };
        if (!QTest::qWaitFor([dialog] { return dialog->hasAppeared(); }))
            qFatal("the rating prompt never came up");
        return dialog;
    }

    // Owns the window; resetting it in cleanup removes everything presented in it.
    std::unique_ptr<Window> m_window;
    // Set by openPhoneWindow in init; owned through the window, not here.
    ViewController *m_root = nullptr;
    QStringList m_answers;
};

PIXOVERA_WIDGET_TEST_MAIN(RatingDialogTest)
#include "tst_ratingdialog.moc"
