#include "fuzz/support/fuzzedtext.h"
#include "model/csvtext.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QDateTime fuzzedMoment(FuzzedDataProvider& input) {
    return QDateTime::fromMSecsSinceEpoch(input.ConsumeIntegral<qint64>(), QTimeZone::utc());
}

Money fuzzedMoney(FuzzedDataProvider& input) {
    const qint64 minor = input.ConsumeIntegral<qint64>();
    return Money{minor, QString::fromLatin1(input.ConsumeBytesAsString(3).c_str())};
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

// The file read back as a spreadsheet reads it: quoted fields may hold commas, quotes and line breaks.
QList<QStringList> parsedRecords(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            require(field.isEmpty()); // a quote opens a field or is doubled inside one
            quoted = true;
        } else if (c == u',') {
            record.append(std::exchange(field, {}));
        } else if (c == u'\r') {
            require(i + 1 < text.size() && text[i + 1] == u'\n');
            ++i;
            record.append(std::exchange(field, {}));
            records.append(std::exchange(record, {}));
        } else {
            require(c != u'\n');
            field += c;
        }
    }
    require(!quoted && field.isEmpty() && record.isEmpty()); // every line ends in CR LF
    return records;
}

// A text field holds the text, or for a formula-like text the text behind a guard.
void requireTextField(const QString& field, QStringView text) {
    if (field == text)
        return;
    require(field.size() == text.size() + 1 && field.startsWith(u'\'') &&
            QStringView(field).sliced(1) == text);
    const QChar first = text.isEmpty() ? QChar() : text[0];
    require(first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r');
}

// An amount field is the minor units as a plain decimal with the currency's fraction digits.
void requireAmountField(const QString& field, const Money& amount) {
    const int digits = Money::fractionDigits(amount.currency);
    QString digitsOnly = field;
    const bool negative = digitsOnly.startsWith(u'-');
    if (negative)
        digitsOnly.remove(0, 1);
    if (digits > 0) {
        require(digitsOnly.size() > digits + 1 && digitsOnly[digitsOnly.size() - digits - 1] == u'.');
        digitsOnly.remove(digitsOnly.size() - digits - 1, 1);
    }
    __int128 magnitude = 0;
    for (QChar c : digitsOnly) {
        require(c >= u'0' && c <= u'9');
        magnitude = magnitude * 10 + (c.unicode() - u'0');
    }
    require(negative == (amount.minor < 0));
    require((negative ? -magnitude : magnitude) == __int128(amount.minor));
}

// A moment within years 1 to 9999 reads back as itself, to the second.
void requireMomentField(const QString& field, const QDateTime& moment) {
    const int year = moment.date().year();
    if (year < 1 || year > 9999)
        return;
    const qint64 msecs = moment.toMSecsSinceEpoch();
    const qint64 wholeSeconds =
        msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0); // the fraction is dropped downwards
    const QDateTime read = QDateTime::fromString(field, Qt::ISODate);
    require(read.isValid() && read.toMSecsSinceEpoch() == wholeSeconds * 1000);
}

} // namespace

// Exported rows hold whatever the store held: every field must come back from the file as it went in,
// and no text may start a formula.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    QList<ExportRow> rows;
    while (input.remaining_bytes() > 0 && rows.size() < 16) {
        ExportRow row;
        row.id = fuzzedText(input);
        row.occurredAt = fuzzedMoment(input);
        row.receivedAt = fuzzedMoment(input);
        row.app = fuzzedText(input);
        row.provider = fuzzedText(input);
        row.kind = fuzzedText(input);
        row.environment = fuzzedText(input);
        row.amount = fuzzedMoney(input);
        row.baseAmount = fuzzedMoney(input);
        row.country = fuzzedOptionalText(input);
        row.product = fuzzedOptionalText(input);
        rows.append(std::move(row));
    }
    const QList<QStringList> records = parsedRecords(csvText(rows));
    require(records.size() == rows.size() + 1 && records[0].size() == 13);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ExportRow& row = rows[i];
        const QStringList& fields = records[i + 1];
        require(fields.size() == 13);
        requireTextField(fields[0], row.id);
        requireMomentField(fields[1], row.occurredAt);
        requireMomentField(fields[2], row.receivedAt);
        requireTextField(fields[3], row.app);
        requireTextField(fields[4], row.provider);
        requireTextField(fields[5], row.kind);
        requireTextField(fields[6], row.environment);
        requireAmountField(fields[7], row.amount);
        requireTextField(fields[8], row.amount.currency);
        requireAmountField(fields[9], row.baseAmount);
        requireTextField(fields[10], row.baseAmount.currency);
        requireTextField(fields[11], row.country.value_or(QString()));
        requireTextField(fields[12], row.product.value_or(QString()));
    }
    return 0;
}
