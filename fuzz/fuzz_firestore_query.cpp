#include "FuzzSupport.h"

#include "feed/FirestoreDB.h"
#include "platform/firebase/FirestoreClient.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// A runQuery answer as the Firebase feed reads it: documents, their fields, the feed records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto documents = FirestoreClient::parseQueryAnswer(FuzzSupport::bytes(data, size));
    if (!documents) {
        (void)documents.error().describe();
        return 0;
    }
    QList<QJsonObject> fields;
    for (const QJsonObject &document : documents.value())
        fields.append(document.value(QStringLiteral("fields")).toObject());
    FuzzSupport::check(FirestoreDB::decodeDocuments(fields).size() <= fields.size());
    return 0;
}
