#pragma once

#include <QString>

// The secrets this process holds, by value: each signing secret, key and token the keyring gives or takes.
// Many have no shape a pattern could know (a webhook secret the user typed), so each is replaced wherever it
// appears: as it is, percent-encoded or JSON-escaped, also partly so. Any thread.
namespace SecretValues {

// Shorter values would match ordinary words.
inline constexpr qsizetype minimumLength = 8;

// Remembers the value, trimmed of surrounding white space, for the rest of the process; a shorter one is
// not remembered.
void remember(const QString& secret);

// The text with every remembered value replaced by "[secret]".
QString hidden(const QString& text);

} // namespace SecretValues
