#include "model/csvtext.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

const QString header = QStringLiteral("id,occurred_at,received_at,app,provider,kind,environment,amount,"
                                      "currency,amount_base,base_currency,country,"
                                      "product\r\n");

bool isDecimalDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c) {
    return isDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

template <typename IsDigit> qsizetype skip(QStringView text, qsizetype i, IsDigit isDigit) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// Digits with an optional point and fraction (one side may be empty), then an optional exponent whose
// letter is one of the two given; true when that reaches the end.
template <typename IsDigit>
bool isSignificandAndExponent(QStringView text, IsDigit isDigit, char16_t exponentLower) {
    const qsizetype integerEnd = skip(text, 0, isDigit);
    qsizetype i = integerEnd;
    bool hasDigits = integerEnd > 0;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionEnd = skip(text, i + 1, isDigit);
        hasDigits = hasDigits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    if (!hasDigits)
        return false;
    if (i < text.size() && text[i].toLower() == QChar(exponentLower)) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponentEnd = skip(text, i, isDecimalDigit);
        if (exponentEnd == i)
            return false;
        i = exponentEnd;
    }
    return i == text.size();
}

constexpr std::array<char16_t, 6> formulaStarts = {u'=', u'+', u'-', u'@', u'\t', u'\r'};

bool needsGuard(QStringView text) {
    return !text.isEmpty() &&
           std::find(formulaStarts.begin(), formulaStarts.end(), text[0].unicode()) != formulaStarts.end() &&
           !isFloatingPointLiteral(text);
}

bool needsQuotes(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; });
}

void appendField(QString& out, QStringView text) {
    const bool guard = needsGuard(text);
    if (!needsQuotes(text)) {
        if (guard)
            out += u'\'';
        out += text;
        return;
    }
    out += u'"';
    if (guard)
        out += u'\'';
    for (QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

char* writeDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, the fraction of a second dropped. The date part converts days since 1970
// to the proleptic Gregorian calendar in whole 400-year eras.
void appendUTC(QString& out, const QDateTime& moment) {
    const qint64 msecs = moment.toMSecsSinceEpoch();
    const qint64 seconds = msecs / 1'000 - (msecs % 1'000 < 0 ? 1 : 0);
    qint64 days = seconds / 86'400;
    qint64 secondOfDay = seconds % 86'400;
    if (secondOfDay < 0) {
        secondOfDay += 86'400;
        --days;
    }
    const qint64 shifted = days + 719'468;
    const qint64 era = (shifted >= 0 ? shifted : shifted - 146'096) / 146'097;
    const qint64 dayOfEra = shifted - era * 146'097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char buffer[40];
    char* end = buffer;
    if (year >= 0 && year <= 9'999) {
        end = writeDigits(end, int(year), 4);
    } else {
        end = std::to_chars(end, buffer + 20, year).ptr;
    }
    *end++ = '-';
    end = writeDigits(end, month, 2);
    *end++ = '-';
    end = writeDigits(end, day, 2);
    *end++ = 'T';
    end = writeDigits(end, int(secondOfDay / 3'600), 2);
    *end++ = ':';
    end = writeDigits(end, int(secondOfDay / 60 % 60), 2);
    *end++ = ':';
    end = writeDigits(end, int(secondOfDay % 60), 2);
    *end++ = 'Z';
    if (year < 0)
        appendField(out, QString::fromLatin1(buffer, end - buffer)); // a leading "-" meets the guard
    else
        out += QLatin1StringView(buffer, end - buffer);
}

void appendAmount(QString& out, qint64 minor, QStringView currency) {
    const int digits = Money::fractionDigits(currency);
    // The magnitude as unsigned, so that the most negative amount is exact too.
    const quint64 magnitude = minor < 0 ? quint64(0) - quint64(minor) : quint64(minor);
    quint64 scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    char buffer[32];
    char* end = buffer;
    if (minor < 0)
        *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, magnitude / scale).ptr;
    if (digits > 0) {
        *end++ = '.';
        quint64 remainder = magnitude % scale;
        for (int i = digits - 1; i >= 0; --i) {
            end[i] = char('0' + remainder % 10);
            remainder /= 10;
        }
        end += digits;
    }
    // Digits, a sign and a point never need quoting or a guard.
    out += QLatin1StringView(buffer, end - buffer);
}

} // namespace

bool isFloatingPointLiteral(QStringView text) {
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        text = text.sliced(1);
    if (text.compare(u"inf", Qt::CaseInsensitive) == 0 ||
        text.compare(u"infinity", Qt::CaseInsensitive) == 0 || text.compare(u"nan", Qt::CaseInsensitive) == 0)
        return true;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        return isSignificandAndExponent(text.sliced(2), isHexDigit, u'p');
    return isSignificandAndExponent(text, isDecimalDigit, u'e');
}

QString csvAmount(qint64 minor, QStringView currency) {
    QString text;
    appendAmount(text, minor, currency);
    return text;
}

QString csvField(const QString& text) {
    QString field;
    appendField(field, text);
    return field;
}

QString csvText(const QList<ExportRow>& rows) {
    QString text = header;
    text.reserve(header.size() + rows.size() * 200);
    for (const ExportRow& row : rows) {
        appendField(text, row.id);
        text += u',';
        appendUTC(text, row.occurredAt);
        text += u',';
        appendUTC(text, row.receivedAt);
        text += u',';
        for (const QString* field : {&row.app, &row.provider, &row.kind, &row.environment}) {
            appendField(text, *field);
            text += u',';
        }
        appendAmount(text, row.amount.minor, row.amount.currency);
        text += u',';
        appendField(text, row.amount.currency);
        text += u',';
        appendAmount(text, row.baseAmount.minor, row.baseAmount.currency);
        text += u',';
        appendField(text, row.baseAmount.currency);
        text += u',';
        appendField(text, row.country ? QStringView(*row.country) : QStringView());
        text += u',';
        appendField(text, row.product ? QStringView(*row.product) : QStringView());
        text += u"\r\n";
    }
    return text;
}
