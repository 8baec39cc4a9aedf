/*
 * Checks the mail composer. compose hands exactly one mailto URL to the injected opener, with the
 * recipient and subject percent-encoded so that neither can add header fields, and canSendMail
 * reports whatever the injected probe returns. The desktop query runs an xdg-mime program and
 * counts as a handler only a non-blank answer from a run that exits cleanly within the limit. The
 * query tests write small shell scripts into temporary folders in place of xdg-mime, and the last
 * test puts one first on PATH to count how often the cached query really runs.
 */
#include "TestSupport.h"

#include "platform/MailComposer.h"
#include "platform/UrlOpener.h"

namespace {

// An executable shell script standing in for xdg-mime.
QString script(const QTemporaryDir &folder, const QString &name, const QByteArray &body)
{
    // Returns an empty string when the file cannot be opened; callers use whatever path is
    // returned.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The shebang line makes the system run the body with sh, and the trailing newline ends its
    // last command.
    file.write("#!/bin/sh\n" + body + '\n');
    file.close();
    // Owner-only read, write and execute; the execute bit is what lets the query start it as a
    // program.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestMailComposer : public QObject
{
    Q_OBJECT

private slots:
    void composeOpensAnEncodedMailtoAddress_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QByteArray>("opened");
        QTest::newRow("support") << QStringLiteral("support@pixovera.app") << QStringLiteral("Pixovera Support")
                                 << QByteArray("mailto:support@pixovera.app?subject=Pixovera%20Support");
        QTest::newRow("delimiters and non-ASCII in the subject")
            << QStringLiteral("support@pixovera.app") << QStringLiteral("Fragen & Antworten? #1 = ü")
            << QByteArray("mailto:support@pixovera.app?subject=Fragen%20%26%20Antworten%3F%20%231%20%3D%20%C3%BC");
        // The ?, & and = inside the recipient are percent-encoded, so they stay part of the
        // address instead of opening a query with bcc and body fields.
        QTest::newRow("recipient cannot add header fields")
            << QStringLiteral("a@b.example?bcc=x@evil.example&body=hi") << QStringLiteral("S")
            << QByteArray("mailto:a@b.example%3Fbcc%3Dx@evil.example%26body%3Dhi?subject=S");
    }

    void composeOpensAnEncodedMailtoAddress()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, subject);
        QFETCH(QByteArray, opened);
        QList<QUrl> handed;
        UrlOpener opener([&](const QUrl &url) {
            handed.append(url);
            return true;
        });
        // Both collaborators are injected, so no real mail program is started and every URL is
        // captured.
        const MailComposer composer(opener, [] { return true; });

        QVERIFY(composer.compose(recipient, subject));
        QCOMPARE(handed.size(), 1);
        // Comparing the encoded form pins the exact encoding: a space becomes %20 and ü becomes
        // its two UTF-8 bytes, %C3%BC.
        QCOMPARE(handed.first().toEncoded(), opened);
        const QUrlQuery query(handed.first());
        // Decoding the query gives back a single subject item equal to the input, so the encoding
        // loses nothing.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{QStringLiteral("subject"), subject}}));
    }

    void canSendMailFollowsTheProbe()
    {
        UrlOpener opener([](const QUrl &) { return true; });
        QVERIFY(MailComposer(opener, [] { return true; }).canSendMail());
        QVERIFY(!MailComposer(opener, [] { return false; }).canSendMail());
    }

    void desktopNamesAMailHandler_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasHandler");
        QTest::addColumn<int>("timeoutMs"); // generous where an answer comes: CI machines can be slow
        // Answers only the exact query, as xdg-mime does.
        QTest::newRow("names one") << QByteArray("[ \"$*\" = \"query default x-scheme-handler/mailto\" ] && echo thunderbird.desktop")
                                   << true << 10000;
        QTest::newRow("names none") << QByteArray("exit 0") << false << 10000;
        QTest::newRow("blank answer") << QByteArray("echo '  '") << false << 10000;
        // A name printed before a non-zero exit still counts as no handler, because the program
        // failed.
        QTest::newRow("fails") << QByteArray("echo thunderbird.desktop; exit 3") << false << 10000;
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << false << 10000;
        // exec replaces the shell with sleep, so only the timeout can end the query; 300 ms keeps
        // this row short.
        QTest::newRow("never answers") << QByteArray("exec sleep 30") << false << 300;
    }

    void desktopNamesAMailHandler()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, hasHandler);
        QFETCH(int, timeoutMs);
        QTemporaryDir folder;
        const QString program = script(folder, QStringLiteral("xdg-mime"), body);
        // queryMailHandler takes the program path and the limit directly, so each row can run its
        // own script.
        QCOMPARE(MailComposer::queryMailHandler(program, std::chrono::milliseconds(timeoutMs)), hasHandler);
    }

    void missingXdgMimeMeansNoHandler()
    {
        QTemporaryDir folder;
        QVERIFY(!MailComposer::queryMailHandler(folder.filePath(QStringLiteral("xdg-mime")), std::chrono::milliseconds(2000)));
    }

    void desktopIsAskedOncePerProcessWithinTwoSeconds()
    {
        // Pins the limit used by the cached desktop query to two seconds.
        QCOMPARE(MailComposer::kQueryTimeout, std::chrono::milliseconds(2000));
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("calls"));
        // Each run of the script appends one line to the calls file and then names a handler.
        script(folder, QStringLiteral("xdg-mime"), "echo called >> '" + log.toUtf8() + "'; echo thunderbird.desktop");
        const QByteArray path = qgetenv("PATH");
        // Putting the folder first on PATH makes the query find this script before any installed
        // xdg-mime.
        qputenv("PATH", folder.path().toUtf8() + ':' + path);
        const bool first = MailComposer::desktopHasMailHandler();
        const bool second = MailComposer::desktopHasMailHandler();
        // PATH is restored before any check, so a failing check still leaves the environment as it
        // was.
        qputenv("PATH", path);
        QVERIFY(first);
        QVERIFY(second);
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        // A single line means the second call was answered from the cached result without running
        // the script again.
        QCOMPARE(calls.readAll(), QByteArray("called\n"));
    }
};

PIXOVERA_TEST_MAIN(TestMailComposer)
#include "tst_mailcomposer.moc"
