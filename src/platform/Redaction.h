#pragma once

#include "platform/Secret.h"

#include <QList>
#include <QString>

// Keeps secrets out of what the process writes: every secret it knows (secret deployment settings,
// activated access keys, installation tokens) is blanked out of a text before the text reaches a
// log line or an error description. Services quote the credentials they refuse, and their texts
// (error messages, fal's request logs) are passed on.
namespace Redaction {

// Makes a secret known for the rest of the process. Key-pair credentials ("key id:key secret") are
// known by each half as well, since a service may quote only one. Thread-safe.
void addSecret(const Secret &secret);

// The text with every known secret, and each of the further ones, replaced by "<redacted>".
QString redacted(QString text, const QList<Secret> &further = {});

} // namespace Redaction
