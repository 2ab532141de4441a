#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The flag emoji of a two-letter country code in either case; none for anything else.
std::optional<QString> countryFlag(QStringView code);
