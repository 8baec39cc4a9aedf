#pragma once

#include <QJsonValue>

// How Firestore compares typed values: first by type (null < boolean < number < timestamp < string
// < bytes < reference < geo point < array < map), then by value.
namespace FirestoreOrdering {

bool isValue(const QJsonValue &value);
// Negative, zero or positive.
int compare(const QJsonValue &a, const QJsonValue &b);
bool equal(const QJsonValue &a, const QJsonValue &b);

} // namespace FirestoreOrdering
