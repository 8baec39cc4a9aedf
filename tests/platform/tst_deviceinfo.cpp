/*
 * Checks how the device identifier stored in the data folder is used. A stored value that parses
 * as a UUID is kept; any other value is replaced by a new one, which is written back and logged.
 * When no write can succeed, one identifier is kept in memory for the run and no file is left
 * behind. Each case points the data-folder variable at its own temporary folder, prepares or
 * withholds the stored file, captures the log, and then compares the returned value, the file
 * contents and the logged lines.
 */
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "platform/DeviceInfo.h"

#include <QUuid>

namespace {

// A well-formed upper-case UUID. The data rows store it with a newline, lower-cased, or cut to 20
// characters, to decide whether it is kept.
const QString kStored = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

// The identifier is read once per data folder and process: each case takes a folder of its own.
QString useFreshDataFolder(const QTemporaryDir &root)
{
    const QString data = root.filePath(QStringLiteral("data"));
    // The variable stays set for the rest of the process, so every later lookup in the same case
    // reads this folder. The returned path is the file the identifier is expected in.
    qputenv("PIXOVERA_DATA_DIR", data.toUtf8());
    return data + QStringLiteral("/device-id");
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing file gives a marker rather than empty bytes, so a comparison fails visibly and the
    // full-disk failure message shows what was found.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

} // namespace

class TestDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void storedIdentifierIsKeptAndAnUnusableOneReplaced_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("good") << kStored.toLatin1() + '\n' << true;
        // Lower case still counts as kept, yet the expected value is the upper-case constant, so
        // the stored text must come back in upper case.
        QTest::newRow("good, lower case") << kStored.toLower().toLatin1() << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("malformed") << QByteArray("not an identifier\n") << false;
        // A UUID cut short must count as unusable, not be padded or partly kept.
        QTest::newRow("cut short") << kStored.left(20).toLatin1() << false;
    }

    void storedIdentifierIsKeptAndAnUnusableOneReplaced()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, kept);
        QTemporaryDir root;
        const QString path = useFreshDataFolder(root);
        // The folder must exist before the stored file is written below.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            // The inner scope closes the file before the lookup, so every written byte is there
            // when it is read.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(stored);
        }
        LogCapture log;
        const std::optional<QString> identifier = DeviceInfo::deviceIdentifier();
        QVERIFY(identifier.has_value());
        // Whatever the row, the result must parse as a UUID.
        QVERIFY(!QUuid::fromString(*identifier).isNull());
        if (kept) {
            QCOMPARE(*identifier, kStored);
            QCOMPARE(log.lines(), QStringList());
        } else {
            QVERIFY(*identifier != kStored);
            // A replaced identifier is written back with a trailing newline, the same form as the
            // first good row.
            QCOMPARE(contents(path), identifier->toLatin1() + '\n');
            QCOMPARE(log.lines(), QStringList{QStringLiteral("Device identifier in ") + path
                                              + QStringLiteral(" is not usable; a new one replaces it")});
        }
    }

    void fullDiskKeepsOneIdentifierForTheRunAndCommitsNoEmptyFile()
    {
        QTemporaryDir root;
        const QString path = useFreshDataFolder(root);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        LogCapture log;
        std::optional<QString> first;
        std::optional<QString> second;
        {
            // With a size limit of 0 in force for this scope, writing the identifier fails, which
            // gives the "File too large" text in the expected log.
            FileSizeLimit full{0};
            QVERIFY(full.isActive());
            first = DeviceInfo::deviceIdentifier();
            // The second call must return the first value rather than make another, since this run
            // keeps it in memory.
            second = DeviceInfo::deviceIdentifier();
        }
        QVERIFY(first.has_value());
        QVERIFY(!QUuid::fromString(*first).isNull());
        QCOMPARE(second, first);
        // No file may remain, not even an empty one. If one does, the failure message shows its
        // contents.
        QVERIFY2(!QFileInfo::exists(path), contents(path).constData());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Device identifier not stored in ") + path
                                          + QStringLiteral(": File too large; this run keeps it in memory")});

        // With room again, a later run stores one.
        QTemporaryDir later;
        // A new folder means a fresh lookup, so an identifier is generated and stored now that
        // writes succeed again.
        const QString laterPath = useFreshDataFolder(later);
        const std::optional<QString> stored = DeviceInfo::deviceIdentifier();
        QVERIFY(stored.has_value());
        QCOMPARE(contents(laterPath), stored->toLatin1() + '\n');
        // The stored file must not be readable by group or others.
        QCOMPARE(QFileInfo(laterPath).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

PIXOVERA_TEST_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
