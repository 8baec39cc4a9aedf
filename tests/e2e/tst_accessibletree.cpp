#include "AppHarness.h"
#include "TestSupport.h"

#include "app/AnimatedTabBarController.h"
#include "platform/widgets/AnimatedSegmentControl.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Window.h"
#include "ui/common/RoundedButton.h"
#include "ui/feed/FeedViewController.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

namespace {

// What a screen reader offers to act on: each must say what it is.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Pressable controls answer the screen reader's press (or toggle).
bool isPressable(QAccessible::Role role)
{
    return role == QAccessible::PushButton || role == QAccessible::CheckBox || role == QAccessible::RadioButton
        || role == QAccessible::PageTab;
}

QString describe(QAccessibleInterface *node)
{
    QString where;
    if (QObject *object = node->object())
        where = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName();
    return QStringLiteral("%1 (role 0x%2) in %3").arg(where).arg(int(node->role()), 0, 16).arg(node->parent() && node->parent()->object()
        ? QString::fromLatin1(node->parent()->object()->metaObject()->className()) : QStringLiteral("?"));
}

// Every control shown, walked as a screen reader walks the window: unnamed ones and pressable ones
// without a press action are problems.
void audit(QAccessibleInterface *node, const QString &screen, QStringList &problems, QStringList &seen, int depth = 0)
{
    if (!node || !node->isValid() || depth > 60 || node->state().invisible)
        return;
    if (isControl(node->role()) && !node->state().disabled) {
        seen.append(node->text(QAccessible::Name));
        if (node->text(QAccessible::Name).trimmed().isEmpty())
            problems.append(screen + QStringLiteral(": no name: ") + describe(node));
        if (isPressable(node->role())) {
            QAccessibleActionInterface *actions = node->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList();
            if (!names.contains(QAccessibleActionInterface::pressAction()) && !names.contains(QAccessibleActionInterface::toggleAction()))
                problems.append(screen + QStringLiteral(": cannot be pressed: ") + describe(node));
        }
    }
    for (int child = 0; child < node->childCount(); ++child)
        audit(node->child(child), screen, problems, seen, depth + 1);
}

} // namespace

// The real window as a screen reader meets it, in each device class: every control on each screen is
// named and can be pressed through accessibility, and focus comes back where it was when a panel or an
// alert closes.
class AccessibleTreeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each class in a process of its own: the device class is chosen once per process.
    void everyClass_data()
    {
        QTest::addColumn<QString>("deviceClass");
        QTest::newRow("phone") << QStringLiteral("phone");
        QTest::newRow("tablet") << QStringLiteral("tablet");
        QTest::newRow("desktop") << QStringLiteral("desktop");
    }
    void everyClass()
    {
        QFETCH(QString, deviceClass);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PIXOVERA_AUDIT_CLASS"), deviceClass);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("screens")});
        QVERIFY(child.waitForFinished(240000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    }

    void screens()
    {
        const QString deviceClass = qEnvironmentVariable("PIXOVERA_AUDIT_CLASS");
        if (deviceClass.isEmpty())
            QSKIP("run by everyClass in a process of its own");
        AppHarness harness(AppHarness::Options{deviceClass == QLatin1String("tablet"), {},
                                               {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("false")}},
                                               deviceClass == QLatin1String("desktop")});
        QVERIFY(harness.fetchRemoteConfiguration());
        harness.launch();
        Window *window = harness.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        GeneratorViewController *generator = harness.generator();
        QTRY_VERIFY(generator->generatorView->photoImageView->hasImage());
        QStringList problems;
        QStringList seen;
        const auto look = [&](const QString &screen) { audit(QAccessible::queryAccessibleInterface(window), screen, problems, seen); };
        look(QStringLiteral("generator"));

        // A result: its actions join the screen.
        InputBar *bar = generator->promptInputBar;
        QTest::mouseClick(bar->textView()->viewport(), Qt::LeftButton);
        QTest::keyClicks(bar->textView(), QStringLiteral("A lighthouse at dusk"));
        QTRY_VERIFY(bar->sendButton()->isEnabled());
        QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(generator->generatorView->exportButtonView->isVisible(), 30000);
        look(QStringLiteral("result"));

        // The rating prompt a first result asks for, when the review schedule brings it: named, and
        // closing it gives the keys back to the prompt they were in.
        QWidget *typing = QApplication::focusWidget();
        if (QTest::qWaitFor([&] { return generator->topMostViewController() != generator; }, 12000)) {
            QTRY_VERIFY(generator->topMostViewController()->hasAppeared());
            look(QStringLiteral("rating dialog"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_COMPARE(generator->topMostViewController(), generator);
            QTRY_COMPARE(QApplication::focusWidget(), typing);
        }

        // Saving through accessibility, as a screen reader presses: the alert is named, and focus comes
        // back to the button when it closes.
        QWidget *save = generator->generatorView->saveButton;
        save->setFocus(Qt::TabFocusReason);
        QAccessible::queryAccessibleInterface(save)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(generator->topMostViewController() != generator);
        QTRY_VERIFY(generator->topMostViewController()->hasAppeared());
        look(QStringLiteral("saved alert"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(generator->topMostViewController(), generator);
        QTRY_COMPARE(QApplication::focusWidget(), save);

        // The feed, and its settings opened from the gear and closed with Escape.
        harness.tabs()->setSelectedIndex(0);
        auto *feed = qobject_cast<FeedViewController *>(harness.tabs()->viewController(0));
        QVERIFY(feed);
        QToolButton *gear = feed->feedbackButton;
        QTRY_VERIFY(gear && gear->isVisible());
        look(QStringLiteral("feed"));
        // The library from My History's "See all", closed with Escape.
        feed->segmentMenu->buttons().at(1)->click();
        QTRY_VERIFY(feed->seeAllButton->isVisible());
        feed->seeAllButton->setFocus(Qt::TabFocusReason);
        QAccessible::queryAccessibleInterface(feed->seeAllButton)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(feed->presentedViewController() && feed->presentedViewController()->hasAppeared());
        look(QStringLiteral("library"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!feed->presentedViewController());
        QTRY_COMPARE(QApplication::focusWidget(), feed->seeAllButton);
        feed->segmentMenu->buttons().at(0)->click();

        gear->setFocus(Qt::TabFocusReason);
        QAccessible::queryAccessibleInterface(gear)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(feed->presentedViewController() && feed->presentedViewController()->hasAppeared());
        look(QStringLiteral("settings"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!feed->presentedViewController());
        QTRY_COMPARE(QApplication::focusWidget(), gear);

        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The walk reached what is there: the result's actions, the styles, the tabs and the settings rows.
        for (const QString &name : {QStringLiteral("Save"), QStringLiteral("Share"), QStringLiteral("Watercolor"),
                                    QStringLiteral("Feed"), QStringLiteral("Create"), QStringLiteral("Contact Us"),
                                    QStringLiteral("Search pictures")})
            QVERIFY2(seen.contains(name), qPrintable(name));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AccessibleTreeTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_accessibletree.moc"
