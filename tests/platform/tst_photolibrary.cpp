/*
 * Tests PhotoLibrary's save against real temporary folders. Each save is awaited through
 * waitForTask and gives either the written path or an error in the PhotoLibrary domain. The clock
 * injected through library() is fixed, so tests can assert exact file names, numbered suffixes for
 * name clashes, and error texts. Results are checked by reading the PNG back with QImageReader for
 * its text keys and pixels, and by listing every file under the root to show that failures leave
 * nothing behind.
 */
#include "FileSizeLimit.h"
#include "TaskWait.h"
#include "TestSupport.h"

#include "platform/PhotoLibrary.h"

#include <QImageReader>

#include <unistd.h>

namespace {

// Fixed moment handed to every library as its clock; every expected file name is built from it.
const QDateTime kNow(QDate(2026, 12, 17), QTime(10, 42, 7));

// A solid square of one colour. RGB32 has no alpha, so a read-back pixel can be compared with the
// fill colour directly.
QImage picture(QColor colour = Qt::blue, int side = 64)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

PhotoLibrary library(const QString &folder)
{
    return PhotoLibrary(folder, [] { return kNow; });
}

// The listing is recursive and includes hidden and system entries, so a leftover temporary or
// partial file would still be counted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

class TestPhotoLibrary : public QObject
{
    Q_OBJECT

private slots:
    // The last row leaves model and source empty and shape at its default, and expects those keys
    // to be left out of the PNG rather than stored empty.
    void savesPngCarryingPromptStyleModelAndSource_data()
    {
        QTest::addColumn<PhotoLibrary::Metadata>("metadata");
        QTest::addColumn<QStringList>("absentKeys");
        // The query's '&' and the encoded slash check that Source is stored in fully encoded form.
        const QUrl source(QStringLiteral("https://firebasestorage.googleapis.com/v0/b/demo/o/generations%2FA.png?alt=media&token=t"));
        QTest::newRow("plain") << PhotoLibrary::Metadata{QStringLiteral("a lighthouse at dusk"), QStringLiteral("Watercolor"),
                                                         QStringLiteral("FLUX.1-schnell"), source, QStringLiteral("square")}
                               << QStringList();
        QTest::newRow("unicode and line breaks")
            << PhotoLibrary::Metadata{QStringLiteral("Leuchtturm über dem Meer 🌊\n灯台 – «nuit»"), QStringLiteral("Anime"),
                                      QStringLiteral("gpt-image-1"), source, QStringLiteral("portrait")}
            << QStringList();
        QTest::newRow("long prompt") << PhotoLibrary::Metadata{QString(3000, QLatin1Char('x')), QStringLiteral("Normal"),
                                                               QStringLiteral("fal"), source, QStringLiteral("landscape")}
                                     << QStringList();
        QTest::newRow("no model, no source")
            << PhotoLibrary::Metadata{QStringLiteral("a cat"), QStringLiteral("Normal"), QString(), QUrl()}
            << QStringList{QStringLiteral("Model"), QStringLiteral("Source"), QStringLiteral("Shape")};
    }

    void savesPngCarryingPromptStyleModelAndSource()
    {
        QFETCH(PhotoLibrary::Metadata, metadata);
        QFETCH(QStringList, absentKeys);
        QTemporaryDir root;
        // A nested folder that does not exist yet, so a successful save shows the missing
        // directories were created.
        const QString folder = root.filePath(QStringLiteral("Pictures/Pixovera"));

        const Result<QString> saved = waitForTask(library(folder).save(picture(Qt::darkGreen), metadata));
        QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error().describe()));
        // The expected name is the fixed clock's date, then its time with dots between hours,
        // minutes and seconds.
        QCOMPARE(saved.value(), QDir(folder).filePath(QStringLiteral("Pixovera 2026-12-17 10.42.07.png")));

        QImageReader reader(saved.value());
        QCOMPARE(reader.format(), QByteArray("png"));
        // The image's texts, not the reader's: the reader folds line breaks into spaces.
        const QImage read = reader.read();
        QCOMPARE(read.text(QStringLiteral("Prompt")), metadata.prompt);
        QCOMPARE(read.text(QStringLiteral("Style")), metadata.style);
        QCOMPARE(read.text(QStringLiteral("Shape")), metadata.shape);
        QCOMPARE(read.text(QStringLiteral("Model")), metadata.model);
        // Compared in FullyEncoded form, so percent escapes such as %2F must survive the round
        // trip.
        QCOMPARE(read.text(QStringLiteral("Source")), metadata.source.toString(QUrl::FullyEncoded));
        QCOMPARE(read.text(QStringLiteral("Software")), QStringLiteral("Pixovera"));
        for (const QString &key : absentKeys)
            QVERIFY2(!read.textKeys().contains(key), qPrintable(key));
        QCOMPARE(read.size(), QSize(64, 64));
        QCOMPARE(read.pixelColor(10, 10), QColor(Qt::darkGreen));
    }

    // A file already holds the first name, so two saves at the same instant must get (2) and then
    // (3), and the existing file's bytes must stay as they were.
    void neverReplacesAnEarlierFile()
    {
        QTemporaryDir folder;
        QFile earlier(folder.filePath(QStringLiteral("Pixovera 2026-12-17 10.42.07.png")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("someone else's picture");
        earlier.close();

        const PhotoLibrary photos = library(folder.path());
        QStringList names;
        for (const QString &prompt : {QStringLiteral("one"), QStringLiteral("two")}) {
            // Braced metadata sets only the prompt; style, model and source stay empty.
            const Result<QString> saved = waitForTask(photos.save(picture(), {prompt, {}, {}, {}}));
            QVERIFY(saved.ok());
            names.append(QFileInfo(saved.value()).fileName());
            QCOMPARE(QImageReader(saved.value()).text(QStringLiteral("Prompt")), prompt);
        }
        QCOMPARE(names, (QStringList{QStringLiteral("Pixovera 2026-12-17 10.42.07 (2).png"),
                                     QStringLiteral("Pixovera 2026-12-17 10.42.07 (3).png")}));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("someone else's picture"));
    }

    // All eight saves are started before any is awaited, at the same clock time, so they all want
    // one name. Each must end with its own path, its own prompt and no extra file.
    void simultaneousSavesEachGetTheirOwnFile()
    {
        QTemporaryDir folder;
        const PhotoLibrary photos = library(folder.path());
        std::vector<QCoro::Task<Result<QString>>> tasks;
        QStringList prompts;
        for (int i = 0; i < 8; ++i) {
            prompts.append(QStringLiteral("prompt %1").arg(i));
            tasks.push_back(photos.save(picture(QColor(i * 30, 0, 0), 256), {prompts.last(), {}, {}, {}}));
        }
        QSet<QString> paths;
        QStringList found;
        for (auto &task : tasks) {
            const Result<QString> saved = waitForTask(std::move(task));
            QVERIFY(saved.ok());
            paths.insert(saved.value());
            found.append(QImageReader(saved.value()).text(QStringLiteral("Prompt")));
        }
        QCOMPARE(paths.size(), 8);
        // "prompt 0" to "prompt 7" have one digit each, so sorting them restores creation order.
        found.sort();
        QCOMPARE(found, prompts);
        QCOMPARE(filesUnder(folder.path()).size(), 8);
    }

    void unwritableFolderFailsWithTheReasonAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << QStringLiteral("read-only") << QStringLiteral("Permission denied");
        QTest::newRow("folder below a file") << QStringLiteral("below-file") << QStringLiteral("Not a directory");
    }

    void unwritableFolderFailsWithTheReasonAndLeavesNothing()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        QTemporaryDir root;
        QString folder;
        if (setup == QStringLiteral("read-only")) {
            // The superuser is not bound by directory permissions, so this row is skipped instead
            // of giving a misleading result.
            if (geteuid() == 0)
                QSKIP("permissions do not bind the superuser");
            folder = root.filePath(QStringLiteral("locked"));
            QVERIFY(QDir().mkpath(folder));
            // The owner may read and enter the folder but not write to it, so creating a file
            // inside fails with "Permission denied".
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // A plain file named Pictures makes the folder path below it impossible, which gives
            // "Not a directory".
            QFile file(root.filePath(QStringLiteral("Pictures")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = root.filePath(QStringLiteral("Pictures/Pixovera"));
        }
        const QStringList before = filesUnder(root.path());

        const Result<QString> saved = waitForTask(library(folder).save(picture(), {QStringLiteral("p"), {}, {}, {}}));
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error().domain(), QStringLiteral("PhotoLibrary"));
        // This description names the folder, not a file, and ends with the system's reason text.
        QCOMPARE(saved.error().describe(), folder + QStringLiteral(" cannot be written: ") + reason);
        QCOMPARE(filesUnder(root.path()), before);
        // Restores write permission so that QTemporaryDir can delete the tree.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A small picture fits in the write buffer, whose failure shows only when the file is closed.
    void fullDiskFailsWithTheReasonAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("small") << 16;
        QTest::newRow("large") << 1024;
    }

    void fullDiskFailsWithTheReasonAndLeavesNoFile()
    {
        QFETCH(int, side);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Pixovera"));
        QVERIFY(QDir().mkpath(folder));
        // Result has to start with a value; the save overwrites this placeholder Error.
        Result<QString> saved = Error();
        {
            // Scoped so that the zero size limit is lifted before the files are listed and before
            // QTemporaryDir clean-up.
            FileSizeLimit full{0};
            QVERIFY(full.isActive());
            saved = waitForTask(library(folder).save(picture(Qt::red, side), {QStringLiteral("p"), {}, {}, {}}));
        }
        QVERIFY2(!saved.ok(), qPrintable(saved.ok() ? saved.value() : QString()));
        QCOMPARE(saved.error().domain(), QStringLiteral("PhotoLibrary"));
        // Unlike the folder errors, this description names the target file, since the folder
        // itself was writable.
        QCOMPARE(saved.error().describe(),
                 folder + QStringLiteral("/Pixovera 2026-12-17 10.42.07.png cannot be written: File too large"));
        QCOMPARE(filesUnder(root.path()), QStringList());
    }

    void emptyPictureIsRefusedWithoutTouchingTheDisk()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Pixovera"));
        // A null QImage must be refused before the folder is created.
        const Result<QString> saved = waitForTask(library(folder).save(QImage(), {}));
        QVERIFY(!saved.ok());
        QVERIFY(!saved.error().describe().isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
    }

    void defaultFolderIsPicturesPixoveraUnlessOverridden()
    {
        // The variable is cleared before and after the test, so the default path is checked and no
        // override leaks into later tests.
        qunsetenv("PIXOVERA_PICTURES_DIR");
        QCOMPARE(PhotoLibrary::defaultFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Pixovera"));
        qputenv("PIXOVERA_PICTURES_DIR", "/tmp/elsewhere");
        QCOMPARE(PhotoLibrary::defaultFolder(), QStringLiteral("/tmp/elsewhere"));
        qunsetenv("PIXOVERA_PICTURES_DIR");
    }
};

PIXOVERA_TEST_MAIN(TestPhotoLibrary)
#include "tst_photolibrary.moc"
