#include "FuzzSupport.h"

#include "platform/firebase/FirestoreValue.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// A timestampValue text; what reads must write back to a text that reads as the same millisecond.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto micros = FirestoreValue::parseTimestampMicros(FuzzSupport::text(data, size));
    if (!micros)
        return 0;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(*micros / 1000, QTimeZone::utc());
    FuzzSupport::check(date.isValid());
    const auto again = FirestoreValue::parseTimestampMicros(FirestoreValue::formatTimestamp(date));
    FuzzSupport::check(again && *again / 1000 == *micros / 1000);
    return 0;
}
