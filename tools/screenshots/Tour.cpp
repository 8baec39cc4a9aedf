/*
 * Implements the helpers every tour uses, plus two free functions that run before and after the
 * tours. settle and shoot work as a pair. settle waits on a condition with the event loop running.
 * shoot counts a failure when that wait failed but still writes the window, so every run yields
 * the same set of files. closeTop, send and alertShown all act through top, the harness's top-most
 * view controller. placeDesktopWindow sizes the window before any tour, and writeContactSheet
 * reads the numbered PNGs back afterwards.
 */
#include "Tour.h"

#include "app/AnimatedTabBarController.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Window.h"
#include "ui/generator/GeneratorViewController.h"

#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextStream>
#include <QtTest>

GeneratorViewController *Tour::generator() const
{
    return harness.generator();
}

ViewController *Tour::top() const
{
    return harness.tabs()->topMostViewController();
}

bool Tour::settle(const std::function<bool()> &condition, int timeoutMs, int afterMs)
{
    // qWaitFor keeps processing events until the condition holds or timeoutMs runs out. The extra
    // afterMs wait follows only a success.
    if (!QTest::qWaitFor(condition, timeoutMs))
        return false;
    QTest::qWait(afterMs);
    return true;
}

void Tour::shoot(const QString &name, bool ready)
{
    if (!ready) {
        QTextStream(stderr) << "screenshots: " << name << " did not come up" << Qt::endl;
        ++failures;
    }
    // The picture is written even when ready is false, so a failed state still leaves a file to
    // look at.
    const QString path = QDir(out).filePath(name + QStringLiteral(".png"));
    if (!harness.grab().save(path)) {
        QTextStream(stderr) << "screenshots: cannot write " << path << Qt::endl;
        ++failures;
        return;
    }
    // Each written path goes to stdout, while problems go to stderr.
    QTextStream(stdout) << path << Qt::endl;
}

void Tour::closeTop()
{
    ViewController *shown = top();
    // A screen that was not presented is left in place.
    if (shown && shown->presentingViewController()) {
        shown->dismiss(false);
        settle([this] { return !top()->presentingViewController(); }, 5000, 300);
    }
}

void Tour::send(const QString &prompt)
{
    InputBar *bar = generator()->promptInputBar;
    bar->textView()->setFocus();
    // Selecting everything first makes the typed prompt replace any earlier text instead of being
    // appended to it.
    bar->textView()->selectAll();
    QTest::keyClicks(bar->textView(), prompt);
    QTest::keyClick(bar->textView(), Qt::Key_Return);
}

bool Tour::alertShown(const QString &title) const
{
    auto *alert = qobject_cast<AlertController *>(top());
    return alert && alert->title() == title;
}

void placeDesktopWindow(AppHarness &harness, QSize size)
{
    Window *window = harness.window();
    if (!window)
        return;
    if (size.isEmpty()) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        // Xvfb runs no window manager to carry the state out: the window takes the screen's area itself.
        if (QScreen *screen = window->screen())
            window->setGeometry(screen->availableGeometry());
    } else {
        window->resize(size);
    }
    (void)QTest::qWaitFor([window, size] { return size.isEmpty() ? window->width() > 1280 : window->size() == size; }, 5000);
}

void writeContactSheet(const QString &folder)
{
    QList<QImage> shots;
    QStringList names;
    // Only files whose names start with a digit are read, in name order. This leaves out the
    // contact sheet itself and keeps the states in their numbered order.
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("[0-9]*.png")}, QDir::Files, QDir::Name)) {
        QImage shot(file.filePath());
        if (!shot.isNull()) {
            shots.append(shot.scaled(shot.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            names.append(file.completeBaseName());
        }
    }
    if (shots.isEmpty())
        return;
    const int columns = 4;
    // Every cell takes the first shot's size plus margins and a caption band. For example, a
    // 640x400 half-size shot gives 656x436 cells.
    const QSize cell = shots.first().size() + QSize(16, 36);
    // Rounds up: 11 shots in 4 columns give 3 rows.
    const int rows = (int(shots.size()) + columns - 1) / columns;
    QImage sheet(cell.width() * columns, cell.height() * rows, QImage::Format_RGB32);
    sheet.fill(QColor(0xE5, 0xE7, 0xEB));
    QPainter painter(&sheet);
    for (int i = 0; i < shots.size(); ++i) {
        const QPoint origin((i % columns) * cell.width() + 8, (i / columns) * cell.height() + 8);
        painter.drawImage(origin, shots.at(i));
        painter.drawText(QRect(origin.x(), origin.y() + shots.at(i).height(), shots.at(i).width(), 26), Qt::AlignCenter,
                         names.at(i));
    }
    painter.end();
    sheet.save(QDir(folder).filePath(QStringLiteral("contact-sheet.png")));
}
