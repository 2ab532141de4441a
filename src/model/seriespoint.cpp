#include "model/seriespoint.h"

#include <charconv>

QString SeriesPoint::identity() const {
    // Dates have millisecond precision, so the seconds never need exponent notation.
    const double seconds = double(date.toMSecsSinceEpoch()) / 1'000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return seriesID + u'|' + text;
}
