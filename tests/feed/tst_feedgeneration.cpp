#include "TestSupport.h"

#include "feed/FeedGeneration.h"
#include "platform/firebase/FirestoreValue.h"

#include <QTimeZone>

namespace {

// A leap day with 250 milliseconds, so the encoded text must keep the date and milliseconds
// exactly: 2024-02-29T23:59:58.250Z.
const QDateTime kCreated(QDate(2024, 2, 29), QTime(23, 59, 58, 250), QTimeZone::utc());

// Fixed record in which only the optional region and nsfw vary between cases.
FeedGeneration record(std::optional<QString> region, std::optional<bool> nsfw)
{
    return FeedGeneration{QStringLiteral("https://example.com/p.png"), QStringLiteral("A fox in snow"), QStringLiteral("Tarot"),
                          kCreated, QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"), std::move(region), nsfw};
}

// value() unwraps the encoding result without a check, so this is used only for records with a
// valid date.
QJsonObject fieldsOf(const FeedGeneration &generation)
{
    return generation.toDocumentFields().value();
}

} // namespace

// Lets QTest carry FeedGeneration values in data columns.
Q_DECLARE_METATYPE(FeedGeneration)

class TestFeedGeneration : public QObject
{
    Q_OBJECT

private slots:
    void encodingWritesPresentFieldsOnly_data()
    {
        // fields lists the keys the encoding must contain, no more and no less.
        QTest::addColumn<FeedGeneration>("generation");
        QTest::addColumn<QStringList>("fields");
        const QStringList required{QStringLiteral("createdAt"), QStringLiteral("imageUrl"), QStringLiteral("pattern"),
                                   QStringLiteral("prompt"), QStringLiteral("userId")};
        // The five required keys are always written; nsfw and region appear only when set, and a
        // false nsfw still counts as set.
        QTest::newRow("all") << record(QStringLiteral("US"), false) << (required + QStringList{QStringLiteral("nsfw"), QStringLiteral("region")});
        QTest::newRow("no region") << record(std::nullopt, true) << (required + QStringList{QStringLiteral("nsfw")});
        QTest::newRow("neither") << record(std::nullopt, std::nullopt) << required;
    }
    void encodingWritesPresentFieldsOnly()
    {
        QFETCH(FeedGeneration, generation);
        QFETCH(QStringList, fields);
        const QJsonObject encoded = fieldsOf(generation);
        // Both lists are sorted because the rows list keys in a different order from the object.
        QStringList keys = encoded.keys();
        keys.sort();
        fields.sort();
        QCOMPARE(keys, fields);
        QCOMPARE(encoded.value(QStringLiteral("createdAt")),
                 QJsonValue(QJsonObject{{QStringLiteral("timestampValue"), QStringLiteral("2024-02-29T23:59:58.250Z")}}));
        QCOMPARE(encoded.value(QStringLiteral("prompt")), QJsonValue(FirestoreValue::string(QStringLiteral("A fox in snow"))));
        // Decoding the encoding gives back an equal record, so the round trip loses nothing.
        QCOMPARE(FeedGeneration::fromDocumentFields(encoded), std::optional<FeedGeneration>(generation));
    }

    void invalidDateIsNotEncoded()
    {
        FeedGeneration generation = record(std::nullopt, false);
        // A default QDateTime is invalid, so encoding must fail with InvalidDate rather than write
        // a bad timestamp.
        generation.createdAt = QDateTime();
        const auto encoded = generation.toDocumentFields();
        QVERIFY(!encoded.ok());
        QCOMPARE(encoded.error().code(), int(FeedGeneration::InvalidDate));
    }

    void decodingNeedsTheRequiredFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value"); // undefined: the field is removed
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<std::optional<QString>>("region");
        const QJsonValue removed(QJsonValue::Undefined);
        // Removing any one of the five required fields makes decoding fail.
        for (const char *name : {"imageUrl", "prompt", "pattern", "createdAt", "userId"})
            QTest::addRow("%s missing", name) << QString::fromLatin1(name) << removed << false << std::optional<QString>();
        // A date given as a string is refused even though its text is a valid date; createdAt must
        // be a timestamp value.
        QTest::newRow("createdAt as text") << QStringLiteral("createdAt") << QJsonValue(FirestoreValue::string(QStringLiteral("2024-02-29T23:59:58Z")))
                                           << false << std::optional<QString>();
        QTest::newRow("createdAt null") << QStringLiteral("createdAt") << QJsonValue(FirestoreValue::null()) << false << std::optional<QString>();
        QTest::newRow("prompt as number") << QStringLiteral("prompt") << QJsonValue(QJsonObject{{QStringLiteral("integerValue"), QStringLiteral("3")}})
                                          << false << std::optional<QString>();
        QTest::newRow("userId untyped") << QStringLiteral("userId") << QJsonValue(QStringLiteral("plain")) << false << std::optional<QString>();
        // A missing or null region still decodes, with region left unset.
        QTest::newRow("region missing") << QStringLiteral("region") << removed << true << std::optional<QString>();
        QTest::newRow("region null") << QStringLiteral("region") << QJsonValue(FirestoreValue::null()) << true << std::optional<QString>();
        // A region of the wrong type fails the whole document rather than being ignored.
        QTest::newRow("region as boolean") << QStringLiteral("region") << QJsonValue(FirestoreValue::boolean(true)) << false << std::optional<QString>();
        // A null nsfw decodes, and the region from the full record, GB, is kept.
        QTest::newRow("nsfw null") << QStringLiteral("nsfw") << QJsonValue(FirestoreValue::null()) << true << std::optional<QString>(QStringLiteral("GB"));
        QTest::newRow("nsfw as text") << QStringLiteral("nsfw") << QJsonValue(FirestoreValue::string(QStringLiteral("false"))) << false
                                      << std::optional<QString>();
        // Fields the record does not know are ignored.
        QTest::newRow("unknown extra field") << QStringLiteral("model") << QJsonValue(FirestoreValue::string(QStringLiteral("falai"))) << true
                                             << std::optional<QString>(QStringLiteral("GB"));
    }
    void decodingNeedsTheRequiredFields()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        QFETCH(std::optional<QString>, region);
        // Every case starts from the full record with region GB and nsfw true.
        QJsonObject fields = fieldsOf(record(QStringLiteral("GB"), true));
        // An undefined value in the data stands for removing the field.
        if (value.isUndefined())
            fields.remove(field);
        else
            fields.insert(field, value);
        const auto decoded = FeedGeneration::fromDocumentFields(fields);
        QCOMPARE(decoded.has_value(), decodes);
        // region is compared only when decoding succeeded, since there is no record otherwise.
        if (decoded)
            QCOMPARE(decoded->region, region);
    }

    void commandLineJsonIsPlain()
    {
        // The command-line form uses plain JSON values, with the timestamp as ISO text keeping
        // milliseconds and nsfw as a bare boolean.
        QCOMPARE(record(QStringLiteral("US"), true).toJson(),
                 (QJsonObject{{QStringLiteral("imageUrl"), QStringLiteral("https://example.com/p.png")},
                              {QStringLiteral("prompt"), QStringLiteral("A fox in snow")},
                              {QStringLiteral("pattern"), QStringLiteral("Tarot")},
                              {QStringLiteral("createdAt"), QStringLiteral("2024-02-29T23:59:58.250Z")},
                              {QStringLiteral("userId"), QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001")},
                              {QStringLiteral("region"), QStringLiteral("US")},
                              {QStringLiteral("nsfw"), true}}));
        const QJsonObject bare = record(std::nullopt, std::nullopt).toJson();
        // Unset optional fields are left out of the JSON rather than written as null.
        QVERIFY(!bare.contains(QStringLiteral("region")) && !bare.contains(QStringLiteral("nsfw")));
    }
};

PIXOVERA_TEST_MAIN(TestFeedGeneration)
#include "tst_feedgeneration.moc"
