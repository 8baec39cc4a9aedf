#include "TestSupport.h"

#include "CommandRunner.h"

#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "platform/widgets/Window.h"

// What the window maps at start: Qt Quick belongs to the welcome sheet and comes only with it, from the
// sheet's module beside the executable. The dynamic loader's own report (LD_DEBUG=files) names every
// library a run loaded.
class TestWindowStart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = freshInstallation(m_root.filePath(QStringLiteral("install")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        return environment;
    }

    static QStringList quickLibraries()
    {
        return {QStringLiteral("libQt6Quick.so"), QStringLiteral("libQt6Qml.so"), QStringLiteral("libQt6QuickWidgets.so"),
                QStringLiteral("libQt6QmlModels.so"), QStringLiteral("pixovera-welcomesheet.so")};
    }

private slots:
    void windowStartsWithoutQtQuick()
    {
        QProcessEnvironment firstFrame = environment();
        firstFrame.insert(QStringLiteral("PIXOVERA_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        const CommandResult result = runPixovera({}, firstFrame);
        QCOMPARE(result.exitCode, 0);
        // The report is there at all: the window's own libraries are in it.
        QVERIFY2(result.err.contains(QStringLiteral("libQt6Widgets.so")), qPrintable(result.err.left(2000)));
        for (const QString &library : quickLibraries())
            QVERIFY2(!result.err.contains(library), qPrintable(library));
    }

    // The icon comes right after the first frame, which does not need it.
    void theWindowGetsItsIcon()
    {
        AppDelegate appDelegate;
        SceneDelegate scene;
        scene.sceneWillConnect(appDelegate);
        QVERIFY(scene.window());
        QTRY_VERIFY(!scene.window()->windowIcon().isNull());
        QVERIFY(!scene.window()->windowIcon().pixmap(QSize(64, 64)).isNull());
    }

    void welcomeSheetLoadsItsModule()
    {
        const QString path = m_root.filePath(QStringLiteral("empty.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[]");
        file.close();
        const CommandResult result = runPixovera({QStringLiteral("welcome-sheet"), path}, environment());
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("the page list is empty")), qPrintable(result.err.right(2000)));
        for (const QString &library : quickLibraries())
            QVERIFY2(result.err.contains(library), qPrintable(library));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TestWindowStart)
#include "tst_windowstart.moc"
