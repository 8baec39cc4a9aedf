/*
 * Tests, with Qt Test, how a window's place is written to and read back from a JSON file, and how
 * the window answers F11, Ctrl+W and Ctrl+Q. Every slot writes into the one temporary folder held
 * in m_folder, so the data rows of a slot reuse the same window.json and each row overwrites it
 * first. The reading test hands raw bytes to WindowGeometry::read. The restoring test writes
 * through WindowGeometry::write and calls restore on a fresh Window. The two-run test lets a shown
 * window write the file when it closes, and a second window read it.
 */
#include "TestSupport.h"

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowGeometry.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

namespace {

// QVERIFY and QCOMPARE return from this helper when they fail, so the test is marked failed but
// the caller still goes on and reads whatever the file holds.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Calls rememberGeometryIn only when a path is given, and before makeKeyAndVisible; the two-run
// test checks the second window's state right after this returns, so a stored place must already
// apply once it is shown.
std::unique_ptr<Window> shownWindow(const QString &geometryFile = {})
{
    auto window = std::make_unique<Window>();
    window->setRootViewController(new ViewController);
    window->setMinimumSize(720, 560);
    window->resize(1000, 700);
    if (!geometryFile.isEmpty())
        window->rememberGeometryIn(geometryFile);
    window->makeKeyAndVisible();
    return window;
}

} // namespace

// The desktop window's place between runs, read as a file from outside, and the window's own keys.
class WindowGeometryTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and fails it if the temporary folder could not be created.
    void init() { QVERIFY(m_folder.isValid()); }

    // Each row holds the file's bytes, whether read should return a value, and the rect and
    // maximised flag expected when it does; rejected rows carry an empty QRect and false, which
    // are never compared.
    void readsOnlyAWellFormedBoundedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("written by the window")
            << QByteArray("{\"x\":40,\"y\":30,\"width\":900,\"height\":650,\"maximized\":true}") << true << QRect(40, 30, 900, 650) << true;
        // A missing maximized key is accepted and read as false.
        QTest::newRow("without the maximised flag")
            << QByteArray("{\"x\":0,\"y\":0,\"width\":800,\"height\":600}") << true << QRect(0, 0, 800, 600) << false;
        QTest::newRow("not JSON") << QByteArray("x=1") << false << QRect() << false;
        QTest::newRow("an array") << QByteArray("[1,2,3,4]") << false << QRect() << false;
        QTest::newRow("a field missing") << QByteArray("{\"x\":0,\"y\":0,\"width\":800}") << false << QRect() << false;
        QTest::newRow("a side of zero") << QByteArray("{\"x\":0,\"y\":0,\"width\":0,\"height\":600}") << false << QRect() << false;
        // 1e12 and -3e9 lie outside the range of a 32-bit int, so these two rows expect
        // out-of-range numbers to be refused rather than cut down.
        QTest::newRow("a huge side") << QByteArray("{\"x\":0,\"y\":0,\"width\":1e12,\"height\":600}") << false << QRect() << false;
        QTest::newRow("a far coordinate") << QByteArray("{\"x\":-3e9,\"y\":0,\"width\":800,\"height\":600}") << false << QRect() << false;
        QTest::newRow("a fraction") << QByteArray("{\"x\":0.5,\"y\":0,\"width\":800,\"height\":600}") << false << QRect() << false;
        QTest::newRow("a text for a number") << QByteArray("{\"x\":\"0\",\"y\":0,\"width\":800,\"height\":600}") << false << QRect() << false;
        QTest::newRow("a text for the flag")
            << QByteArray("{\"x\":0,\"y\":0,\"width\":800,\"height\":600,\"maximized\":\"yes\"}") << false << QRect() << false;
        // The 5000 padding bytes push the file past 4096 bytes while every field stays valid, so
        // only the size limit can reject it.
        QTest::newRow("larger than 4 KiB")
            << QByteArray("{\"x\":0,\"y\":0,\"width\":800,\"height\":600,\"pad\":\"") + QByteArray(5000, 'a') + QByteArray("\"}")
            << false << QRect() << false;
    }

    void readsOnlyAWellFormedBoundedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        const QString path = m_folder.filePath(QStringLiteral("window.json"));
        writeFile(path, content);
        const std::optional<WindowGeometry> read = WindowGeometry::read(path);
        QCOMPARE(read.has_value(), accepted);
        // A rejected row has no geometry to check, so its place and flag are not fetched.
        if (!accepted)
            return;
        QFETCH(QRect, place);
        QFETCH(bool, maximized);
        QCOMPARE(read->normal, place);
        QCOMPARE(read->maximized, maximized);
    }

    // Rows are built from the primary screen's available geometry at run time; the expected size
    // is the window's final size, and a place that is refused leaves the 1000 × 700 the test gave
    // it.
    void restoresOnlyAPlaceOnAPresentScreen_data()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QSize>("size");
        QTest::newRow("inside the screen") << QRect(screen.topLeft() + QPoint(10, 10), QSize(730, 570)) << true << QSize(730, 570);
        // expandedTo keeps the expectation at no less than the 720 × 560 minimum, so on a 640 ×
        // 480 screen the row expects 720 × 560.
        QTest::newRow("larger than the screen, shrunk to it")
            << QRect(screen.topLeft(), screen.size() + QSize(500, 500)) << true << screen.size().expandedTo(QSize(720, 560));
        QTest::newRow("smaller than the minimum, grown to it")
            << QRect(screen.topLeft(), QSize(300, 200)) << true << QSize(720, 560);
        QTest::newRow("on a screen no longer there")
            << QRect(screen.right() + 2000, screen.top(), 800, 600) << false << QSize(1000, 700);
        // The rect starts 700 above the screen's top and is 600 tall, so even its bottom edge lies
        // 100 above the screen.
        QTest::newRow("title bar above every screen")
            << QRect(screen.left(), screen.top() - 700, 800, 600) << false << QSize(1000, 700);
    }

    void restoresOnlyAPlaceOnAPresentScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, restored);
        QFETCH(QSize, size);
        const QString path = m_folder.filePath(QStringLiteral("window.json"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // argument.
        QVERIFY((WindowGeometry{stored, false}.write(path).ok()));
        Window window;
        window.setMinimumSize(720, 560);
        window.resize(1000, 700);
        // restore is given the window's minimum size and returns whether it applied the stored
        // place.
        QCOMPARE(WindowGeometry::restore(&window, path, window.minimumSize()), restored);
        QCOMPARE(window.size(), size);
    }

    void remembersPlaceAndMaximisedStateAcrossTwoRuns()
    {
        // The data subfolder does not exist yet, so the test expects the window to create it when
        // it writes.
        const QString path = m_folder.filePath(QStringLiteral("data/window.json"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect place(screen.topLeft() + QPoint(20, 30), QSize(760, 580));
        {
            std::unique_ptr<Window> first = shownWindow(path);
            QVERIFY(QTest::qWaitForWindowExposed(first.get()));
            first->setGeometry(place);
            QTRY_COMPARE(first->geometry(), place);
            first->setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY(first->windowState() & Qt::WindowMaximized);
            // Nothing is written while the window is open; the file is only expected after close.
            QVERIFY(!QFile::exists(path));
            first->close();
        }
        QVERIFY(QFile::exists(path));
        // The saved file must be readable by neither the group nor others.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        std::unique_ptr<Window> second = shownWindow(path);
        QVERIFY(second->windowState() & Qt::WindowMaximized);
        // The normal geometry keeps the size from before maximising, 760 × 580.
        QCOMPARE(second->normalGeometry().size(), place.size());
    }

    void windowKeys_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<bool>("firstOpen");
        QTest::addColumn<bool>("secondOpen");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("F11 toggles full screen") << QKeyCombination(Qt::Key_F11) << true << true << true;
        QTest::newRow("Ctrl+W closes this window") << QKeyCombination(Qt::CTRL | Qt::Key_W) << false << true << false;
        QTest::newRow("Ctrl+Q closes every window") << QKeyCombination(Qt::CTRL | Qt::Key_Q) << false << false << false;
    }

    void windowKeys()
    {
        QFETCH(QKeyCombination, keys);
        QFETCH(bool, firstOpen);
        QFETCH(bool, secondOpen);
        QFETCH(bool, fullScreen);
        // The second window is made first so that the one made last is the active one the keys are
        // sent to.
        std::unique_ptr<Window> second = shownWindow();
        std::unique_ptr<Window> first = shownWindow();
        QVERIFY(QTest::qWaitForWindowActive(first.get()));
        QTest::keyClick(first.get(), keys.key(), keys.keyboardModifiers());
        QTRY_COMPARE(first->isVisible(), firstOpen);
        QTRY_COMPARE(second->isVisible(), secondOpen);
        QCOMPARE(bool(first->windowState() & Qt::WindowFullScreen), fullScreen);
        // Only the F11 row goes on, to check that a second press leaves full screen.
        if (!fullScreen)
            return;
        // Pressed again, the window comes back as it was.
        QTest::keyClick(first.get(), keys.key(), keys.keyboardModifiers());
        QTRY_VERIFY(!(first->windowState() & Qt::WindowFullScreen));
    }

private:
    QTemporaryDir m_folder;
};

PIXOVERA_WIDGET_TEST_MAIN(WindowGeometryTest)

#include "tst_windowgeometry.moc"
