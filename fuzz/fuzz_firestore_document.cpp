#include "FuzzSupport.h"

#include "feed/FeedGeneration.h"
#include "platform/firebase/FirestoreValue.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// A feed document's fields: every typed value reader, then the record; a record read must write
// back to fields that read as the same record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject fields = QJsonDocument::fromJson(FuzzSupport::bytes(data, size)).object();
    for (const QJsonValue &value : fields) {
        (void)FirestoreValue::toString(value);
        (void)FirestoreValue::toBoolean(value);
        (void)FirestoreValue::isNull(value);
        if (const auto date = FirestoreValue::toTimestamp(value))
            FuzzSupport::check(date->isValid());
    }
    const auto record = FeedGeneration::fromDocumentFields(fields);
    if (!record)
        return 0;
    (void)record->toJson();
    const auto written = record->toDocumentFields();
    FuzzSupport::check(written.ok());
    FuzzSupport::check(FeedGeneration::fromDocumentFields(written.value()) == record);
    return 0;
}
