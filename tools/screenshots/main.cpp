// pixovera-screenshots: runs the real window against the emulator's services in this process, walks it
// through the states a user meets, and writes one PNG of the window per state.

#include "AppHarness.h"

#include "app/AnimatedTabBarController.h"
#include "engagement/ReviewManager.h"
#include "engine/UsageTracker.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/RatingDialog.h"
#include "platform/widgets/SharePanel.h"
#include "platform/widgets/Window.h"
#include "ui/common/RoundedButton.h"
#include "ui/engagement/ReviewBannerViewController.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QtTest>

#include <functional>

namespace {

struct Tour
{
    AppHarness &harness;
    QString out;
    int failures = 0;

    GeneratorViewController *generator() const { return harness.generator(); }
    ViewController *top() const { return harness.tabs()->topMostViewController(); }

    // Waits until the condition holds (with the event loop running), then lets animations settle.
    bool settle(const std::function<bool()> &condition, int timeoutMs = 15000, int afterMs = 700)
    {
        if (!QTest::qWaitFor(condition, timeoutMs))
            return false;
        QTest::qWait(afterMs);
        return true;
    }

    void shoot(const QString &name, bool ready)
    {
        if (!ready) {
            QTextStream(stderr) << "screenshots: " << name << " did not come up" << Qt::endl;
            ++failures;
        }
        const QString path = QDir(out).filePath(name + QStringLiteral(".png"));
        if (!harness.grab().save(path)) {
            QTextStream(stderr) << "screenshots: cannot write " << path << Qt::endl;
            ++failures;
            return;
        }
        QTextStream(stdout) << path << Qt::endl;
    }

    void closeTop()
    {
        ViewController *shown = top();
        if (shown && shown->presentingViewController()) {
            shown->dismiss(false);
            settle([this] { return !top()->presentingViewController(); }, 5000, 300);
        }
    }

    void send(const QString &prompt)
    {
        InputBar *bar = generator()->promptInputBar;
        bar->textView()->setFocus();
        bar->textView()->selectAll();
        QTest::keyClicks(bar->textView(), prompt);
        QTest::keyClick(bar->textView(), Qt::Key_Return);
    }

    bool alertShown(const QString &title) const
    {
        auto *alert = qobject_cast<AlertController *>(top());
        return alert && alert->title() == title;
    }
};

// All states side by side at half size, to look over a run at a glance.
void writeContactSheet(const QString &folder)
{
    QList<QImage> shots;
    QStringList names;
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
    const QSize cell = shots.first().size() + QSize(16, 36);
    const int rows = (int(shots.size()) + columns - 1) / columns;
    QImage sheet(cell.width() * columns, cell.height() * rows, QImage::Format_RGB32);
    sheet.fill(QColor(0xE5, 0xE7, 0xEB));
    QPainter painter(&sheet);
    for (int i = 0; i < shots.size(); ++i) {
        const QPoint origin((i % columns) * cell.width() + 8, (i / columns) * cell.height() + 8);
        painter.drawImage(origin, shots.at(i));
        painter.drawText(QRect(origin.x(), origin.y() + shots.at(i).height(), shots.at(i).width(), 26),
                         Qt::AlignCenter, names.at(i));
    }
    painter.end();
    sheet.save(QDir(folder).filePath(QStringLiteral("contact-sheet.png")));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a PNG of the window in each state a user meets."));
    parser.addHelpOption();
    const QCommandLineOption tablet(QStringLiteral("tablet"), QStringLiteral("The tablet layout."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("DIR"),
                                 QStringLiteral("build/screenshots"));
    parser.addOptions({tablet, out});
    parser.process(application);

    const QString folder = QDir(parser.value(out)).absoluteFilePath(parser.isSet(tablet) ? QStringLiteral("tablet")
                                                                                            : QStringLiteral("phone"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The onboarding has a tour of its own; here the first launch goes straight to the generator.
    AppHarness harness({parser.isSet(tablet), QDir(folder).filePath(QStringLiteral(".run")),
                        {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("false")}}});
    if (!harness.fetchRemoteConfiguration()) {
        QTextStream(stderr) << "screenshots: remote configuration could not be fetched from the emulator" << Qt::endl;
        return 1;
    }
    harness.launch();
    Tour tour{harness, folder};
    GeneratorViewController *generator = tour.generator();
    GeneratorView *result = generator->generatorView;

    tour.shoot(QStringLiteral("01-generator-sample"), tour.settle([&] { return result->photoImageView->hasImage(); }));

    // A slow service keeps the loading state up long enough to see it.
    harness.emulator().together().answerWith(FakeTogether::Answer::Slow);
    harness.emulator().together().setSlowDelay(std::chrono::milliseconds(4000));
    tour.send(QStringLiteral("A lighthouse on a cliff at dusk, waves crashing"));
    tour.shoot(QStringLiteral("02-generator-loading"), tour.settle([&] { return result->isLoadingShown(); }, 5000, 400));
    tour.shoot(QStringLiteral("03-generator-result"),
               tour.settle([&] { return result->exportButtonView->isVisible() && result->photoImageView->hasImage(); }));
    harness.emulator().together().answerWith(FakeTogether::Answer::Url);

    // The first result ever asks for a rating three seconds later.
    tour.shoot(QStringLiteral("04-rating-dialog"),
               tour.settle([&] { return qobject_cast<RatingDialog *>(tour.top()); }, 8000));
    tour.closeTop();

    result->shareButton->click();
    tour.shoot(QStringLiteral("05-share-panel"), tour.settle([&] { return qobject_cast<SharePanel *>(tour.top()); }));
    tour.closeTop();

    result->saveButton->click();
    tour.shoot(QStringLiteral("06-alert-saved"), tour.settle([&] { return tour.alertShown(QStringLiteral("Saved!")); }));
    tour.closeTop();

    harness.emulator().together().answerWith(FakeTogether::Answer::ErrorStatus);
    tour.send(QStringLiteral("A castle in the clouds"));
    tour.shoot(QStringLiteral("07-alert-failure"),
               tour.settle([&] { return tour.alertShown(QStringLiteral("Failed to generate image")); }));
    tour.closeTop();
    harness.emulator().together().answerWith(FakeTogether::Answer::Url);

    tour.send(QStringLiteral("A murder in the dark alley"));
    tour.shoot(QStringLiteral("08-alert-content"),
               tour.settle([&] { return tour.alertShown(QStringLiteral("Sensitive Content Detected")); }));
    tour.closeTop();

    generator->headerButton->click();
    tour.shoot(QStringLiteral("09-review-panel"),
               tour.settle([&] { return qobject_cast<ReviewBannerViewController *>(tour.top()); }, 5000, 900));
    if (auto *panel = qobject_cast<ReviewBannerViewController *>(tour.top())) {
        panel->feedbackButton->click();
        tour.shoot(QStringLiteral("10-suggestion-form"),
                   tour.settle([&] { return tour.alertShown(QStringLiteral("Send Suggestion")); }));
    }
    tour.closeTop();
    tour.closeTop();

    // The day's cap reached: the next send meets the high-traffic warning.
    harness.emulator().remoteConfig().serve({{QStringLiteral("togetherAIAPIKey"), QStringLiteral("emulator")},
                                             {QStringLiteral("maxPremiumDailyGenerations"), QStringLiteral("0")},
                                             {QStringLiteral("shouldThrottleMaxPremiumLimit"), QStringLiteral("false")}});
    harness.fetchRemoteConfiguration();
    UsageTracker::resetRemoteValues();
    tour.send(QStringLiteral("One more picture"));
    tour.shoot(QStringLiteral("11-alert-high-traffic"),
               tour.settle([&] { return tour.alertShown(QStringLiteral("Pixovera High Traffic Warning")); }));
    tour.closeTop();

    writeContactSheet(folder);
    return tour.failures == 0 ? 0 : 1;
}
