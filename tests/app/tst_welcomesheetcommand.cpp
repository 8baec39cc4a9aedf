/*
 * Runs the program's welcome-sheet command as a separate process on JSON files written into a
 * temporary folder, and checks its exit codes and messages. Bad arguments give 2 and a usage line;
 * files that cannot be read or parsed, or that break the limits, give 1; the bundled example is
 * shown. Most checks strip the display variables, so a file that passes validation stops at the
 * missing display instead of opening a window. limits and withinTheLimits treat that message as
 * the sign that validation passed.
 */
#include "TestSupport.h"

#include "CommandRunner.h"

#include <QCoreApplication>

class TestWelcomeSheetCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Counter for write's file names (sheet1.json, sheet2.json, ...); it never resets, so every
    // file in a run gets its own path.
    int m_files = 0;

    QString write(const QByteArray &contents)
    {
        // Pre-increment, so the first file is sheet1.json.
        const QString path = m_root.filePath(QStringLiteral("sheet%1.json").arg(++m_files));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
        return path;
    }

    // Every test uses the same fresh installation folder under the root.
    QProcessEnvironment environment() const { return freshInstallation(m_root.filePath(QStringLiteral("install"))); }

    // The example lives in the source tree, and QFINDTESTDATA locates it relative to the test.
    static QString example() { return QFINDTESTDATA("../../examples/welcome-sheet.json"); }

private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no file") << QStringList{QStringLiteral("welcome-sheet")};
        QTest::newRow("two files") << QStringList{QStringLiteral("welcome-sheet"), QStringLiteral("a.json"), QStringLiteral("b.json")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("welcome-sheet"), QStringLiteral("--light-mode"), QStringLiteral("a.json")};
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        const CommandResult result = runPixovera(arguments, environment());
        // Usage errors exit with 2, apart from the 1 that bad input gives.
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.contains(QStringLiteral("welcome-sheet [--dark] [--modal] FILE.json")));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        // Each message is searched for as a substring of stderr; the empty and binary rows expect
        // the same parse error as truncated JSON.
        QTest::newRow("malformed") << QByteArray(R"([{"title": "A", "rows": [)") << QStringLiteral("not valid JSON");
        QTest::newRow("missing title") << QByteArray(R"([{"rows": []}])")
                                       << QStringLiteral("page 1: required key \"title\" is missing");
        QTest::newRow("row without image") << QByteArray(R"([{"title": "A", "rows": [{"title": "r", "content": "c"}]}])")
                                           << QStringLiteral("page 1, row 1: required key \"imageName\" is missing");
        QTest::newRow("empty page list") << QByteArray("[]") << QStringLiteral("the page list is empty");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("not valid JSON");
        // The length of 10 is passed explicitly so the embedded zero bytes are kept.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << QStringLiteral("not valid JSON");
        // One byte past 8 × 1024 × 1024 = 8,388,608, the smallest file that must be refused for
        // size.
        QTest::newRow("larger than 8 MiB") << QByteArray(8 * 1024 * 1024 + 1, ' ') << QStringLiteral("larger than 8 MiB");
    }

    void badInput()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        const QString path = write(contents);
        const CommandResult result = runPixovera({QStringLiteral("welcome-sheet"), path}, environment());
        QCOMPARE(result.exitCode, 1);
        // Each error line names the command and then the file path.
        QVERIFY2(result.err.contains(QStringLiteral("welcome-sheet: %1").arg(path)), qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // Nothing on stdout when a file is refused.
        QVERIFY(result.out.isEmpty());
    }

    void missingFile()
    {
        // A path that was never written.
        const CommandResult result = runPixovera({QStringLiteral("welcome-sheet"), m_root.filePath(QStringLiteral("nowhere.json"))}, environment());
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("welcome-sheet: cannot read")), qPrintable(result.err));
    }

    void withoutADisplayTheFileIsStillChecked()
    {
        QProcessEnvironment headless = environment();
        // Without these three variables the process has no platform and no display to connect to.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            headless.remove(QString::fromLatin1(name));
        // A structurally valid page with one unknown key and one malformed color, both reported
        // before the display check.
        const QString path = write(R"([{"title": "A", "rows": [], "subtitle": "B", "accentColor": "zz"}])");
        const CommandResult result = runPixovera({QStringLiteral("welcome-sheet"), path}, headless);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("page 1: unknown key \"subtitle\" ignored")), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("\"accentColor\" \"zz\" is not 3, 6 or 8 hex digits")), qPrintable(result.err));
        // All three messages come in one run: neither finding stops the run before the display
        // check.
        QVERIFY2(result.err.contains(QStringLiteral("no display")), qPrintable(result.err));
    }

    // Files a sheet could not show in reasonable time are refused whole, before any window: at most
    // 2,000 characters a text, 200 rows a page and 50 pages. Checked without a display, so that a
    // file that gets through fails on the missing display instead of hanging the test.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        // text(n) is n letters 'w', rows(n) joins n valid rows, and pages(n) is a JSON array of n
        // minimal pages.
        const auto text = [](qsizetype length) { return QByteArray(length, 'w'); };
        const auto rows = [](int count) {
            QByteArrayList list;
            for (int index = 0; index < count; ++index)
                list.append("{\"title\": \"r\", \"content\": \"c\", \"imageName\": \"heart.fill\"}");
            return list.join(',');
        };
        const auto pages = [](int count) -> QByteArray {
            QByteArrayList list;
            for (int index = 0; index < count; ++index)
                list.append("{\"title\": \"A\", \"rows\": []}");
            return '[' + list.join(',') + ']';
        };
        // A bare object rather than an array is still reported as page 1.
        QTest::newRow("million-letter title") << "{\"title\": \"" + text(1000000) + "\", \"rows\": []}"
                                              << QStringLiteral("page 1: \"title\" is 1000000 characters long; a text may have at most 2000");
        QTest::newRow("long row content") << "[{\"title\": \"A\", \"rows\": [{\"title\": \"r\", \"content\": \"" + text(2001)
                                                 + "\", \"imageName\": \"heart.fill\"}]}]"
                                          << QStringLiteral("page 1, row 1: \"content\" is 2001 characters long");
        QTest::newRow("long button title") << "{\"title\": \"A\", \"rows\": [], \"mainButtonTitle\": \"" + text(5000) + "\"}"
                                           << QStringLiteral("page 1: \"mainButtonTitle\" is 5000 characters long");
        QTest::newRow("long optional address") << "{\"title\": \"A\", \"rows\": [], \"optionalButtonURL\": \"https://" + text(3000) + "\"}"
                                               << QStringLiteral("page 1: \"optionalButtonURL\" is 3008 characters long");
        QTest::newRow("50,000 rows") << "{\"title\": \"A\", \"rows\": [" + rows(50000) + "]}"
                                     << QStringLiteral("page 1: 50000 rows; a page may have at most 200");
        // One over the row limit; exactly 200 passes, as withinTheLimits shows.
        QTest::newRow("201 rows") << "{\"title\": \"A\", \"rows\": [" + rows(201) + "]}"
                                  << QStringLiteral("page 1: 201 rows; a page may have at most 200");
        // 51 minimal pages, one over the limit of 50.
        QTest::newRow("51 pages") << pages(51) << QStringLiteral("51 pages; a sheet may have at most 50");
    }

    void limits()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        QProcessEnvironment headless = environment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            headless.remove(QString::fromLatin1(name));
        const QString path = write(contents);
        const CommandResult result = runPixovera({QStringLiteral("welcome-sheet"), path}, headless);
        QCOMPARE(result.exitCode, 1);
        // Command, path and message have to appear together in that order; left(2000) keeps the
        // failure print short when stderr carries a huge value.
        QVERIFY2(result.err.contains(QStringLiteral("welcome-sheet: %1: %2").arg(path, message)), qPrintable(result.err.left(2000)));
        // Refused before the display check, so the missing-display message must not appear.
        QVERIFY2(!result.err.contains(QStringLiteral("no display")), qPrintable(result.err.left(2000)));
        QVERIFY(result.out.isEmpty());
    }

    // A file at every limit still reaches the display check.
    void withinTheLimits()
    {
        QProcessEnvironment headless = environment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            headless.remove(QString::fromLatin1(name));
        QByteArrayList rows;
        // 200 rows of 2000-letter content: exactly at both limits.
        for (int index = 0; index < 200; ++index)
            rows.append("{\"title\": \"r\", \"content\": \"" + QByteArray(2000, 'w') + "\", \"imageName\": \"heart.fill\"}");
        const QByteArray page = "{\"title\": \"" + QByteArray(2000, 't') + "\", \"rows\": [" + rows.join(',') + "]}";
        // One page at every limit, and the most pages (the file's own limit keeps them small).
        const QString path = write('[' + page + ',' + QByteArrayList(49, "{\"title\": \"A\", \"rows\": []}").join(',') + ']');
        const CommandResult result = runPixovera({QStringLiteral("welcome-sheet"), path}, headless);
        // Still 1, but the missing-display message shows that the file passed every limit.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("no display")), qPrintable(result.err.left(2000)));
    }

    void showsTheExample()
    {
        // The sheet stays up until a person closes it; the test only sees it shown, cleanly, then ends it.
        QProcess process;
        QProcessEnvironment offscreen = environment();
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Software rendering for Qt Quick, so the offscreen sheet needs no GPU.
        offscreen.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        process.setProcessEnvironment(offscreen);
        QByteArray out;
        // Collected as it arrives, because the process keeps running until the test ends it.
        connect(&process, &QProcess::readyReadStandardOutput, this, [&] { out += process.readAllStandardOutput(); });
        process.start(QStringLiteral(PIXOVERA_BINARY), {QStringLiteral("welcome-sheet"), QStringLiteral("--dark"), example()});
        // Stops waiting on either the shown message or an early exit; the next check tells which
        // one happened.
        QTRY_VERIFY_WITH_TIMEOUT(out.contains("shown 3 pages") || process.state() == QProcess::NotRunning, 60000);
        QCOMPARE(process.state(), QProcess::Running);
        // The sheet would otherwise stay up, so the test ends it here.
        process.terminate();
        QVERIFY(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Stderr must carry nothing from the sheet or its qrc: resources, and no command error
        // line.
        QVERIFY2(!err.contains(QStringLiteral("Welcome sheet:")) && !err.contains(QStringLiteral("qrc:")), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("welcome-sheet:")), qPrintable(err));
    }
};

PIXOVERA_TEST_MAIN(TestWelcomeSheetCommand)
#include "tst_welcomesheetcommand.moc"
