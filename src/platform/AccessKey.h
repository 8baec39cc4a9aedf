#pragma once

#include "platform/Secret.h"

#include <QString>

// Access keys as they are sent. Keys come from remote configuration, the settings file and the
// environment, pasted by hand: surrounding white space is trimmed, and a key holding a control
// character (which would go raw into a request header) is unusable and reads as unset.
namespace AccessKey {

// The key to send; name is the setting's or remote key's name, the only thing logged when the key
// is refused. Both the given text and the key are made known to Redaction.
Secret cleaned(const QString &name, const QString &text);

// Whether the text holds a character that has no place in a key: control, format (zero-width,
// direction) or line/paragraph separator.
bool hasControlCharacter(const QString &text);

} // namespace AccessKey
