#pragma once

#include <QString>

#include <optional>

// The customer hint stored with a sale: the address's first character, three bullets, "@" and everything
// after the first "@". No hint for text that does not look like an address.
std::optional<QString> maskedEmail(const std::optional<QString>& email);
