#pragma once

#include "model/exportrow.h"

#include <QList>

// The export file: a header line and one line per row, every line ending in CR LF.
QString csvText(const QList<ExportRow>& rows);

// Minor units as a plain decimal with the currency's fraction digits, independent of the locale.
QString csvAmount(qint64 minor, QStringView currency);

// One field: a text a spreadsheet would run as a formula gets a leading "'"; a text holding a comma, a
// double quote, a CR or an LF is quoted.
QString csvField(const QString& text);

// Whether the whole text is a floating-point literal: [+-] then decimal digits with an optional fraction
// and e-exponent, or 0x and hexadecimal digits with an optional fraction and p-exponent, or inf, infinity
// or nan in any case. Nothing may come before or after.
bool isFloatingPointLiteral(QStringView text);
