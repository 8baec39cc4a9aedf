/*
 * Exercises FeedbackRecords, which writes rows to a record service, against a local fake holding
 * one base and one accepted token. Each test builds its own fake and a FeedbackRecords pointed at
 * the fake's address. It then writes through the write helper, which turns the asynchronous
 * completion into a return value. The tests check the exact request the fake received, the fields
 * it stored, and that every failure comes back as one error that never contains the token.
 */
#include "TestSupport.h"

#include "fakes/FakeAirtable.h"
#include "engagement/FeedbackRecords.h"

namespace {

// Both constants are given to the fake and to the client, so requests match unless a test swaps
// the token or the address.
const QString kBase = QStringLiteral("appABCDEFGHIJKLMN");
// The service's token form: 17 characters from "pat", a dot, 64 hexadecimal characters.
const QString kToken = QStringLiteral("patABCDEFGHIJKLMN.") + QString(64, QLatin1Char('a'));

} // namespace

// Each test builds its own fake, so no recorded request or stored record carries over between
// rows.
class TestFeedbackRecords : public QObject
{
    Q_OBJECT

    // Writes one row and waits for its single completion.
    static std::optional<Error> write(const std::function<void(FeedbackRecords::Completion)> &call)
    {
        // The completion is counted as well as stored, so a completion that fires twice can be
        // told apart from one that fires once.
        int calls = 0;
        std::optional<Error> outcome;
        call([&](std::optional<Error> error) {
            ++calls;
            outcome = error;
        });
        // Waits up to 10 seconds for the first completion; if none comes, a test error with code
        // -1 is returned so the caller's check fails.
        if (!QTest::qWaitFor([&] { return calls > 0; }, 10000))
            return Error(QStringLiteral("test"), -1, QStringLiteral("no completion"));
        // Keeps the event loop running 20 ms longer so that a second completion, if one follows,
        // lands before the count is checked.
        QTest::qWait(20);
        if (calls != 1)
            return Error(QStringLiteral("test"), -2, QStringLiteral("completion called more than once"));
        return outcome;
    }

private slots:
    // The header is built as text; for this token it is 26 characters before the token, 82 of
    // token and 38 after, 146 in all.
    void headerTextIsExact()
    {
        const QString header = FeedbackRecords::headerText(Secret(kToken));
        QCOMPARE(header, QStringLiteral("{\"Authorization\": \"Bearer ") + kToken
                             + QStringLiteral("\", \"Content-Type\": \"application/json\"}"));
        QCOMPARE(header.size(), 146);
        // A token cannot break out of its string.
        QVERIFY(FeedbackRecords::headerText(Secret(QStringLiteral("a\", \"X-Evil\": \"1"))).contains(QStringLiteral("\\\"")));
    }

    // Each row is one suggestion text, which must be stored unchanged, including quotes, escapes,
    // surrounding spaces, non-ASCII characters and the empty string.
    void rowsArriveAsTyped_data()
    {
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("plain") << QStringLiteral("More styles please");
        QTest::newRow("quotes, backslashes, line breaks") << QStringLiteral("say \"hi\"\\n\nnew line\ttab");
        QTest::newRow("untrimmed and unicode") << QStringLiteral("  Größer 🎨  ");
        QTest::newRow("empty") << QString();
    }

    void rowsArriveAsTyped()
    {
        QFETCH(QString, suggestion);
        FakeAirtable fake(kBase, kToken);
        // Points the client at the fake's local address instead of the real service.
        const FeedbackRecords records({fake.baseUrl().toString(), kBase, Secret(kToken)});
        const auto error = write([&](auto done) { records.writeFeedback(suggestion, done); });
        QVERIFY(!error);
        // Exactly one record lands in the "feedback" table, and its "suggestions" field equals the
        // typed text.
        QCOMPARE(fake.acceptedRecords(QStringLiteral("feedback")).size(), 1);
        QCOMPARE(fake.acceptedRecords(QStringLiteral("feedback")).first().value(QStringLiteral("suggestions")).toString(),
                 suggestion);
        // Only one request was sent, so the first recorded one is the write just made; path and
        // headers are checked on it.
        const RecordedRequest request = fake.requests().first();
        QCOMPARE(request.path, QStringLiteral("/v0/") + kBase + QStringLiteral("/feedback"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Compact JSON: line breaks inside texts are escaped, none stand between members.
        QVERIFY(!request.body.contains('\n'));
    }

    // An empty user id must still be sent as a string, and the selections are joined with ", ".
    void onboardingSelection()
    {
        FakeAirtable fake(kBase, kToken);
        const FeedbackRecords records({fake.baseUrl().toString(), kBase, Secret(kToken)});
        QVERIFY(!write([&](auto done) {
            records.writeOnboardingSelection(QString(), {QStringLiteral("Anime"), QStringLiteral("Fantasy")}, done);
        }));
        const QJsonObject fields = fake.acceptedRecords(QStringLiteral("onboardingselection")).first();
        QVERIFY(fields.value(QStringLiteral("userId")).isString());
        QCOMPARE(fields.value(QStringLiteral("userId")).toString(), QString());
        QCOMPARE(fields.value(QStringLiteral("selections")).toString(), QStringLiteral("Anime, Fantasy"));
    }

    // Fault 0 leaves the fake's normal answers, 1 makes it return a JSON error with status 500, 2
    // an HTML page with 502, and 3 an empty body with 200.
    void failures_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("baseAddress");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("expectError");
        // The fake holds the real token, so the token "wrong" is rejected; the row expects a 401
        // with a JSON error.
        QTest::newRow("wrong token: 401 JSON error") << QStringLiteral("wrong") << QString() << 0 << true;
        QTest::newRow("500 with JSON error") << kToken << QString() << 1 << true;
        QTest::newRow("non-JSON answer") << kToken << QString() << 2 << true;
        // "refused" is replaced below by the address of a local port nothing listens on.
        QTest::newRow("refused connection") << kToken << QStringLiteral("refused") << 0 << true;
        QTest::newRow("address that does not parse") << kToken << QStringLiteral("http://[bad") << 0 << true;
        // A 200 answer with an empty body counts as success, so no error is expected.
        QTest::newRow("empty answer body") << kToken << QString() << 3 << false;
    }

    void failures()
    {
        QFETCH(QString, token);
        QFETCH(QString, baseAddress);
        QFETCH(int, fault);
        QFETCH(bool, expectError);
        FakeAirtable fake(kBase, kToken);
        if (fault == 1)
            fake.answerWith(FakeResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("SERVER_ERROR")}}, 500));
        else if (fault == 2)
            fake.answerWith(FakeResponse::raw("<html>bad gateway</html>", 502, "text/html"));
        else if (fault == 3)
            fake.answerWith(FakeResponse::raw(QByteArray(), 200, "application/json"));
        // The default is the fake's own address; the two special rows replace it.
        QString address = fake.baseUrl().toString();
        if (baseAddress == QStringLiteral("refused"))
            address = QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort());
        else if (!baseAddress.isEmpty())
            address = baseAddress;
        // The token comes from the row, so only the first row sends a token the fake does not
        // accept.
        const FeedbackRecords records({address, kBase, Secret(token)});
        const auto error = write([&](auto done) { records.writeFeedback(QStringLiteral("x"), done); });
        QCOMPARE(error.has_value(), expectError);
        if (error)
            QVERIFY(!error->describe().contains(kToken));
        // No row may leave a stored feedback record, not even the empty-body row that reports
        // success.
        QVERIFY(fake.acceptedRecords(QStringLiteral("feedback")).isEmpty());
    }
};

PIXOVERA_TEST_MAIN(TestFeedbackRecords)
#include "tst_feedbackrecords.moc"
