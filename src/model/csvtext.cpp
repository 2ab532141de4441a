/*
 * Turns a list of sales into the text of a CSV file, and single amounts or texts into the form
 * they have there. csvText works a row at a time: it asks the Sink for the largest size the row
 * can take, lets the write functions fill that space through a bare pointer, and commits the end
 * they reached. The write functions check no bounds, so their output has to fit the room counted
 * beforehand. Texts go through writeField, which quotes and guards them; times and amounts have
 * writers of their own.
 */
#include "model/csvtext.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// The columns stand in the order in which csvText writes the fields, so a change to one needs the
// same change to the other.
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
    // Scans from left to right without going back. "1.5e3" passes, as its digits, point and
    // exponent reach the end; "." and "1e" fail for want of digits.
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
        // The exponent's digits are decimal after a hexadecimal significand too, where "e" is
        // itself a digit and "p" marks the exponent.
        const qsizetype exponentEnd = skip(text, i, isDecimalDigit);
        if (exponentEnd == i)
            return false;
        i = exponentEnd;
    }
    return i == text.size();
}

constexpr std::array<char16_t, 6> formulaStarts = {u'=', u'+', u'-', u'@', u'\t', u'\r'};

// Numbers keep their sign without a guard: "-12.5" stays as it is, while "-1+2" gets one, because
// the literal ends before the second sign.
bool needsGuard(QStringView text) {
    return !text.isEmpty() &&
           std::find(formulaStarts.begin(), formulaStarts.end(), text[0].unicode()) != formulaStarts.end() &&
           !isFloatingPointLiteral(text);
}

bool needsQuotes(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; });
}

// The text grows in place: a caller asks for room, writes through the pointer and commits the end, so a
// large export appends without a call per character.
class Sink {
public:
    // Growth at least doubles the text, so the copying stays in proportion to the final length.
    // The pointer holds until the next call, which may move the text.
    QChar* room(qsizetype count) {
        if (m_used + count > m_text.size())
            m_text.resize(std::max(m_text.size() * 2, m_used + count));
        return m_text.data() + m_used;
    }
    // The end has to come from the pointer that the latest room() gave, as the used length is
    // measured from the start of the text.
    void commit(const QChar* end) { m_used = end - m_text.constData(); }
    // Cuts off the room that was asked for but not written, which would otherwise trail the last
    // line.
    QString take() {
        m_text.truncate(m_used);
        return std::move(m_text);
    }

private:
    QString m_text;
    qsizetype m_used = 0;
};

// Room a field may take: a guard, two quotes and every character doubled.
qsizetype fieldRoom(QStringView text) {
    return 2 * text.size() + 3;
}

QChar* writeLatin1(QChar* out, const char* text, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i)
        *out++ = QLatin1Char(text[i]);
    return out;
}

// The guard goes inside the quotes, so that it is part of the value a CSV reader gets: =A"B
// becomes "'=A""B".
QChar* writeField(QChar* out, QStringView text) {
    const bool guard = needsGuard(text);
    if (!needsQuotes(text)) {
        if (guard)
            *out++ = u'\'';
        return std::copy(text.begin(), text.end(), out);
    }
    *out++ = u'"';
    if (guard)
        *out++ = u'\'';
    for (QChar c : text) {
        if (c == u'"')
            *out++ = u'"';
        *out++ = c;
    }
    *out++ = u'"';
    return out;
}

// Fills from the right, so short values get leading zeros: 7 at width 2 gives 07. The value has to
// fit the width, as higher digits are dropped.
char* writeDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

constexpr qsizetype utcRoom = 48;

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, the fraction of a second dropped. The date part converts days since 1970
// to the proleptic Gregorian calendar in whole 400-year eras.
QChar* writeUTC(QChar* out, const QDateTime& moment) {
    // Milliseconds since the epoch do not depend on the time zone the moment carries, so no
    // conversion to UTC is needed first.
    const qint64 msecs = moment.toMSecsSinceEpoch();
    // Rounds down rather than toward zero, as the split into days does too. One millisecond before
    // 1970 gives second -1, then day -1 and second 86,399 of that day: 1969-12-31T23:59:59Z.
    const qint64 seconds = msecs / 1'000 - (msecs % 1'000 < 0 ? 1 : 0);
    qint64 days = seconds / 86'400;
    qint64 secondOfDay = seconds % 86'400;
    if (secondOfDay < 0) {
        secondOfDay += 86'400;
        --days;
    }
    // Counts days from 1 March of year 0, so that a leap day comes last in a counted year. 1
    // January 1970 gives 719,468: era 4, day 135,080 of the era, year 369 and day 306 of that
    // year. Month index 10 then becomes January, the day is 1, and the year is 369 + 1600 + 1 =
    // 1970.
    const qint64 shifted = days + 719'468;
    const qint64 era = (shifted >= 0 ? shifted : shifted - 146'096) / 146'097;
    const qint64 dayOfEra = shifted - era * 146'097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    // The year may take 20 characters, and the rest of the text takes 16.
    char buffer[40];
    char* end = buffer;
    if (year >= 0 && year <= 9'999)
        end = writeDigits(end, int(year), 4);
    else
        end = std::to_chars(end, buffer + 20, year).ptr;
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
    if (year < 0) // a leading "-" meets the guard
        return writeField(out, QString::fromLatin1(buffer, end - buffer));
    return writeLatin1(out, buffer, end - buffer);
}

constexpr qsizetype amountRoom = 32;

// Digits, a sign and a point never need quoting or a guard.
QChar* writeAmount(QChar* out, qint64 minor, int digits) {
    // The magnitude as unsigned, so that the most negative amount is exact too.
    const quint64 magnitude = minor < 0 ? quint64(0) - quint64(minor) : quint64(minor);
    // With two digits the scale is 100, so -5 splits into 0 and 5 and is written as -0.05. The
    // sign is written apart because a whole part of 0 could not carry it.
    quint64 scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    char buffer[amountRoom];
    char* end = buffer;
    if (minor < 0)
        *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, magnitude / scale).ptr;
    if (digits > 0) {
        *end++ = '.';
        quint64 remainder = magnitude % scale;
        // Runs from right to left, so that zeros at the front of the fraction are kept.
        for (int i = digits - 1; i >= 0; --i) {
            end[i] = char('0' + remainder % 10);
            remainder /= 10;
        }
        end += digits;
    }
    return writeLatin1(out, buffer, end - buffer);
}

// Exports repeat a few currencies, so the last two lookups are kept.
class FractionDigits {
public:
    int of(const QString& currency) {
        for (Entry& entry : m_recent) {
            // A slot not yet filled has digits -1; without that check an empty currency would
            // match its empty text.
            if (entry.digits >= 0 && entry.currency == currency)
                return entry.digits;
        }
        // On a miss the newer entry moves to the second slot and the older one is overwritten. A
        // hit leaves the order alone.
        std::swap(m_recent[0], m_recent[1]);
        m_recent[0] = {currency, Money::fractionDigits(currency)};
        return m_recent[0].digits;
    }

private:
    struct Entry {
        QString currency;
        int digits = -1;
    };
    std::array<Entry, 2> m_recent;
};

// An absent text becomes an empty field. The view points into the caller's text, which has to
// outlive it.
QStringView optionalText(const std::optional<QString>& text) {
    return text ? QStringView(*text) : QStringView();
}

} // namespace

bool isFloatingPointLiteral(QStringView text) {
    // One sign at most is taken off, so "+-1" is no literal: its second sign is not a digit.
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        text = text.sliced(1);
    if (text.compare(u"inf", Qt::CaseInsensitive) == 0 ||
        text.compare(u"infinity", Qt::CaseInsensitive) == 0 || text.compare(u"nan", Qt::CaseInsensitive) == 0)
        return true;
    // "0x" alone falls through to the decimal check, which stops at the "x" and fails.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        return isSignificandAndExponent(text.sliced(2), isHexDigit, u'p');
    return isSignificandAndExponent(text, isDecimalDigit, u'e');
}

QString csvAmount(qint64 minor, QStringView currency) {
    Sink sink;
    sink.commit(writeAmount(sink.room(amountRoom), minor, Money::fractionDigits(currency)));
    return sink.take();
}

QString csvField(const QString& text) {
    Sink sink;
    sink.commit(writeField(sink.room(fieldRoom(text)), text));
    return sink.take();
}

QString csvText(const QList<ExportRow>& rows) {
    Sink sink;
    FractionDigits fractionDigits;
    // A first estimate of the size; the Sink still grows when the rows turn out longer.
    QChar* out = sink.room(header.size() + rows.size() * 200);
    out = std::copy(header.begin(), header.end(), out);
    sink.commit(out);
    for (const ExportRow& row : rows) {
        const QStringView texts[] = {row.id,
                                     row.app,
                                     row.provider,
                                     row.kind,
                                     row.environment,
                                     row.amount.currency,
                                     row.baseAmount.currency,
                                     optionalText(row.country),
                                     optionalText(row.product)};
        // Two times, two amounts, the CR LF and at most one comma for each of the 13 fields; the
        // nine texts are added below.
        qsizetype room = 2 * utcRoom + 2 * amountRoom + 2 + 13;
        for (QStringView text : texts)
            room += fieldRoom(text);
        // Asked for once per row, when its full size is known: another call before the commit
        // could move the text and leave the pointer behind.
        out = sink.room(room);
        out = writeField(out, row.id);
        *out++ = u',';
        out = writeUTC(out, row.occurredAt);
        *out++ = u',';
        out = writeUTC(out, row.receivedAt);
        for (QStringView text : {texts[1], texts[2], texts[3], texts[4]}) {
            *out++ = u',';
            out = writeField(out, text);
        }
        *out++ = u',';
        out = writeAmount(out, row.amount.minor, fractionDigits.of(row.amount.currency));
        *out++ = u',';
        out = writeField(out, row.amount.currency);
        *out++ = u',';
        out = writeAmount(out, row.baseAmount.minor, fractionDigits.of(row.baseAmount.currency));
        *out++ = u',';
        out = writeField(out, row.baseAmount.currency);
        *out++ = u',';
        out = writeField(out, texts[7]);
        *out++ = u',';
        out = writeField(out, texts[8]);
        *out++ = u'\r';
        *out++ = u'\n';
        sink.commit(out);
    }
    return sink.take();
}
