/*
 * Checks that FocusRingButton shows its focus ring only when the keyboard gave it focus: Tab,
 * Shift+Tab or a shortcut. A click, the window becoming active, a popup closing or the program
 * placing focus must not show it. Each test gets a fresh window holding a line edit and the
 * button. init focuses the field first, so every focus change to the button comes from elsewhere,
 * and cleanup destroys the window. PlainButton only supplies a concrete paintEvent that fills the
 * button white.
 */
#include "TestSupport.h"

#include "platform/widgets/FocusRingButton.h"

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class PlainButton final : public FocusRingButton
{
public:
    using FocusRingButton::FocusRingButton;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

// Registers Qt::FocusReason as a metatype so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(Qt::FocusReason)

class FocusRingButtonTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(m_window.get());
        m_button = new PlainButton(m_window.get());
        // StrongFocus lets the button take focus both by Tab and by a click, so both paths can be
        // compared.
        m_button->setFocusPolicy(Qt::StrongFocus);
        m_button->setFixedSize(80, 30);
        layout->addWidget(m_field);
        layout->addWidget(m_button);
        m_window->show();
        // Focus is only given inside the active window, so the test waits for activation before
        // setting any focus.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(m_field->hasFocus());
    }
    void cleanup() { m_window.reset(); }

    void ringOnlyWhereTheKeyboardPutTheFocus_data()
    {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<bool>("ring");

        QTest::newRow("Tab") << Qt::TabFocusReason << true;
        QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << true;
        QTest::newRow("a shortcut") << Qt::ShortcutFocusReason << true;
        QTest::newRow("a click") << Qt::MouseFocusReason << false;
        QTest::newRow("the window becoming active") << Qt::ActiveWindowFocusReason << false;
        QTest::newRow("a popup closing") << Qt::PopupFocusReason << false;
        QTest::newRow("placed by the program") << Qt::OtherFocusReason << false;
    }
    void ringOnlyWhereTheKeyboardPutTheFocus()
    {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(bool, ring);

        // The reason passed to setFocus alone decides whether the ring shows, per the data rows.
        m_button->setFocus(reason);
        QTRY_VERIFY(m_button->hasFocus());
        QCOMPARE(m_button->showsFocusRing(), ring);
    }

    void ringGoesWithTheFocus()
    {
        // Tab from the field reaches the button because the button follows the field in the
        // window's focus chain.
        QTest::keyClick(m_field, Qt::Key_Tab);
        QTRY_VERIFY(m_button->hasFocus());
        QVERIFY(m_button->showsFocusRing());

        // Moving focus away, by any reason, must clear the ring the keyboard turned on.
        m_field->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!m_button->hasFocus());
        QVERIFY(!m_button->showsFocusRing());

        // Clicked afterwards: focused again, but not by the keyboard.
        QTest::mouseClick(m_button, Qt::LeftButton);
        QTRY_VERIFY(m_button->hasFocus());
        QVERIFY(!m_button->showsFocusRing());
    }

private:
    // The window owns the field and the button. Resetting it in cleanup deletes them, and init
    // sets both pointers again.
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
    PlainButton *m_button = nullptr;
};

PIXOVERA_WIDGET_TEST_MAIN(FocusRingButtonTest)
#include "tst_focusringbutton.moc"
