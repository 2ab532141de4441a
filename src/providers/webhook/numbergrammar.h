#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

// Grammars for numbers written as text.

// Length of the decimal number at the start of the text: [+-] digits [. digits] [(e|E) [+-] digits], where
// either side of the point may be empty but not both, and an "e" without digits is not part of it. 0 when
// the text does not start with a number.
qsizetype decimalPrefixLength(QStringView text);

// The strict forms below allow nothing before or after the number.

// [+-] digits [. digits] [(e|E) [+-] digits], a bare "5." or ".5" included; no white space, no "inf" or
// "nan", no hexadecimal. No value for a literal beyond the range of a double.
std::optional<double> parseFloatingPointLiteral(QStringView text);

// [+-] digits, within the signed 64-bit range.
std::optional<qint64> parseSignedInteger(QStringView text);
