#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

// Two strict grammars for numbers written as text; nothing may come before or after the number.

// [+-] digits [. digits] [(e|E) [+-] digits], a bare "5." or ".5" included; no white space, no "inf" or
// "nan", no hexadecimal. No value for a literal beyond the range of a double.
std::optional<double> parseFloatingPointLiteral(QStringView text);

// [+-] digits, within the signed 64-bit range.
std::optional<qint64> parseSignedInteger(QStringView text);
