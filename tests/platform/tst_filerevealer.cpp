/*
 * Tests FileRevealer::reveal. It asks a file manager to show a file and opens the file's folder
 * when that fails or no file manager is reachable. Both routes are injected as callbacks that
 * record their URL. The session bus address is pointed at a path that does not exist, so the
 * default route fails everywhere.
 */
#include "TestSupport.h"

#include "platform/FileRevealer.h"

#include <QTemporaryDir>

#include <optional>

class FileRevealerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No session bus here, whatever the machine running the tests has.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pixovera-test-bus");
    }

    void showsTheFileOrOpensItsFolder_data()
    {
        QTest::addColumn<std::optional<bool>>("fileManagerShows"); // none: the real session bus
        QTest::addColumn<bool>("folderOpened");
        // The folder is opened in both failing rows, and not when the file manager reports
        // success.
        QTest::newRow("no session bus") << std::optional<bool>() << true;
        QTest::newRow("file manager fails") << std::optional<bool>(false) << true;
        QTest::newRow("file manager shows it") << std::optional<bool>(true) << false;
    }
    void showsTheFileOrOpensItsFolder()
    {
        QFETCH(std::optional<bool>, fileManagerShows);
        QFETCH(bool, folderOpened);
        QTemporaryDir pictures;
        // The file itself is never created; only its path is passed on.
        const QString path = pictures.filePath(QStringLiteral("Pixovera 2026-12-17 10.42.07.png"));

        QList<QUrl> asked;
        QList<QUrl> opened;
        FileRevealer::ShowItems showItems;
        if (fileManagerShows) {
            // Reports the fixed outcome through done at once, as a file manager's answer would.
            showItems = [&asked, shows = *fileManagerShows](const QUrl &file, std::function<void(bool)> done) {
                asked.append(file);
                done(shows);
            };
        }
        // The folder opener records the folder and reports success.
        const FileRevealer revealer(showItems, [&opened](const QUrl &folder) {
            opened.append(folder);
            return true;
        });
        revealer.reveal(path);

        if (fileManagerShows)
            QCOMPARE(asked, QList<QUrl>{QUrl(QStringLiteral("file://") + path)});
        const QList<QUrl> expected = folderOpened ? QList<QUrl>{QUrl::fromLocalFile(pictures.path())} : QList<QUrl>{};
        // QTRY because the folder may be opened after reveal returns, once the outcome is known.
        QTRY_COMPARE(opened, expected);
    }
};

PIXOVERA_TEST_MAIN(FileRevealerTest)
#include "tst_filerevealer.moc"
