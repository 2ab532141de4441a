#pragma once

#include <QString>

// Replaces what must never leave the process in a log message: provider keys, bearer and basic
// credentials, signed tokens, e-mail addresses, URL query strings and long hexadecimal or base64-like runs.
// The rules run in a fixed order, each over the text the previous one produced.
QString redactedLogMessage(const QString& message);
