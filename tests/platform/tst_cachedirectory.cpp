/*
 * Checks where CacheDirectory places the picture cache and how it clears the cache from the older
 * layout. initTestCase points the desktop cache and data folders into a temporary root and saves
 * PIXOVERA_DATA_DIR, which cleanup puts back after each test. Without that variable, images go to
 * the desktop cache folder and the older cache under the data folder is removed. With it, the
 * image cache stays inside the one named folder and nothing counts as former.
 */
#include "TestSupport.h"

#include "platform/CacheDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The picture cache's folder: the desktop's cache folder, or the one data folder when one is named.
class TestCacheDirectory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // The value PIXOVERA_DATA_DIR had before the tests, restored by cleanup.
    QByteArray m_dataDir;

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // Creates any missing parent folders and an empty file. A failing QVERIFY here returns only
    // from this helper.
    static void touch(const QString &file)
    {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        m_dataDir = qgetenv("PIXOVERA_DATA_DIR");
        qputenv("XDG_CACHE_HOME", path(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_DATA_HOME", path(QStringLiteral("share")).toUtf8());
    }

    void cleanup() { qputenv("PIXOVERA_DATA_DIR", m_dataDir); }

    void theDesktopsCacheFolder()
    {
        qunsetenv("PIXOVERA_DATA_DIR");
        const QString former = path(QStringLiteral("share/pixovera/image-cache/data8/ab/cd.d"));
        touch(former);
        touch(path(QStringLiteral("share/pixovera/preferences.ini")));

        QCOMPARE(CacheDirectory::images(), path(QStringLiteral("cache/pixovera/images")));
        QVERIFY(QFileInfo(path(QStringLiteral("cache/pixovera/images"))).isDir());
        QCOMPARE(CacheDirectory::removeFormerImageCache(), path(QStringLiteral("share/pixovera/image-cache")));
        // QTRY_VERIFY keeps polling, so the folder may disappear some time after the call has
        // returned.
        QTRY_VERIFY(!QFileInfo::exists(path(QStringLiteral("share/pixovera/image-cache"))));
        // Only the cache goes.
        QVERIFY(QFileInfo::exists(path(QStringLiteral("share/pixovera/preferences.ini"))));
        // Once the older cache is gone, a second call finds nothing and returns an empty path.
        QCOMPARE(CacheDirectory::removeFormerImageCache(), QString());
    }

    void oneFolderForEverything()
    {
        qputenv("PIXOVERA_DATA_DIR", path(QStringLiteral("one")).toUtf8());
        touch(path(QStringLiteral("one/image-cache/data8/ab/cd.d")));
        QCOMPARE(CacheDirectory::images(), path(QStringLiteral("one/image-cache")));
        // Inside the one data folder, image-cache is the current cache, so nothing is removed.
        QCOMPARE(CacheDirectory::removeFormerImageCache(), QString());
        QVERIFY(QFileInfo::exists(path(QStringLiteral("one/image-cache/data8/ab/cd.d"))));
        // Nor is anything moved into the desktop cache folder.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("cache/pixovera/images/data8"))));
    }
};

PIXOVERA_TEST_MAIN(TestCacheDirectory)
#include "tst_cachedirectory.moc"
