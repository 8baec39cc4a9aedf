/*
 * Test harness pieces. TestEnvironment sends the data-directory and settings variables to a
 * temporary folder. The main macros create that environment before the application object and the
 * test object, so neither reads the developer's real folders. LogCapture swaps the Log sink to
 * collect lines, and puts the previous sink back when it is destroyed.
 */
#pragma once

#include "platform/Log.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#if __has_include(<QApplication>)
#include <QApplication>
#endif
#include <QtTest>

// Points the data directory and the settings file at a fresh temporary folder before anything reads
// them. Use PIXOVERA_TEST_MAIN instead of QTEST_GUILESS_MAIN.
class TestEnvironment final
{
public:
    // m_directory is constructed before this body runs, so its path exists here. qputenv changes
    // this process's environment, and child processes started later inherit it.
    TestEnvironment()
    {
        qputenv("PIXOVERA_DATA_DIR", m_directory.filePath(QStringLiteral("data")).toUtf8());
        qputenv("PIXOVERA_CONFIG", m_directory.filePath(QStringLiteral("pixovera.conf")).toUtf8());
    }
    QString path() const { return m_directory.path(); }

private:
    // QTemporaryDir removes the folder and its contents when the TestEnvironment is destroyed,
    // which happens at the end of main after qExec returns.
    QTemporaryDir m_directory;
};

// The order matters: environment first, then the application, then the test object.
// QTEST_SET_MAIN_SOURCE_PATH records the source folder that QFINDTESTDATA searches.
#define PIXOVERA_TEST_MAIN(TestObject)                                                                     \
    int main(int argc, char *argv[])                                                                       \
    {                                                                                                      \
        TestEnvironment environment;                                                                       \
        QCoreApplication app(argc, argv);                                                                  \
        TestObject tc;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                         \
        return QTest::qExec(&tc, argc, argv);                                                              \
    }

// The same for tests of widgets: a QApplication on the offscreen platform.
#define PIXOVERA_WIDGET_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                                       \
    {                                                                                                      \
        TestEnvironment environment;                                                                       \
        QApplication app(argc, argv);                                                                      \
        TestObject tc;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                         \
        return QTest::qExec(&tc, argc, argv);                                                              \
    }

// Collects the console lines written while it exists.
class LogCapture final
{
public:
    LogCapture()
    {
        // setSink returns the sink it replaces, which is kept for the destructor. The lambda
        // captures this, so the capture must stay at its address. The mutex guards lines written
        // from other threads.
        m_previous = Log::setSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_lines.append(line);
        });
    }
    // Nested captures restore correctly only if they are destroyed in the reverse order of their
    // creation.
    ~LogCapture() { Log::setSink(m_previous); }

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        // Returns a copy taken under the lock, so the caller can iterate without holding the
        // mutex.
        return m_lines;
    }
    // Matches a whole line exactly, not a substring.
    bool contains(const QString &line) const { return lines().contains(line); }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    Log::Sink m_previous;
};
