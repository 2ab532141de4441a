#include "model/csvtext.h"

#include <array>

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

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, the fraction of a second dropped.
QString utcText(const QDateTime& moment) {
    const qint64 msecs = moment.toMSecsSinceEpoch();
    const qint64 seconds = msecs / 1'000 - (msecs % 1'000 < 0 ? 1 : 0);
    qint64 days = seconds / 86'400;
    qint64 secondOfDay = seconds % 86'400;
    if (secondOfDay < 0) {
        secondOfDay += 86'400;
        --days;
    }
    const QDate date = QDate(1970, 1, 1).addDays(days);
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(),
                                     date.month(), date.day(), int(secondOfDay / 3'600),
                                     int(secondOfDay / 60 % 60), int(secondOfDay % 60));
    return QString::fromLatin1(buffer, length);
}

void appendField(QString& line, const QString& text) {
    line += csvField(text);
    line += u',';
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
    const int digits = Money::fractionDigits(currency);
    // The magnitude as unsigned, so that the most negative amount is exact too.
    const quint64 magnitude = minor < 0 ? quint64(0) - quint64(minor) : quint64(minor);
    QString text = minor < 0 ? QStringLiteral("-") : QString();
    if (digits == 0)
        return text + QString::number(magnitude);
    quint64 scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    text += QString::number(magnitude / scale);
    text += u'.';
    text += QString::number(magnitude % scale).rightJustified(digits, u'0');
    return text;
}

QString csvField(const QString& text) {
    static constexpr std::array<char16_t, 6> formulaStarts = {u'=', u'+', u'-', u'@', u'\t', u'\r'};
    QString field = text;
    if (!text.isEmpty() &&
        std::find(formulaStarts.begin(), formulaStarts.end(), text[0].unicode()) != formulaStarts.end() &&
        !isFloatingPointLiteral(text))
        field.prepend(u'\'');
    const bool needsQuotes = std::any_of(field.cbegin(), field.cend(), [](QChar c) {
        return c == u',' || c == u'"' || c == u'\r' || c == u'\n';
    });
    if (!needsQuotes)
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString csvText(const QList<ExportRow>& rows) {
    QString text = header;
    text.reserve(header.size() + rows.size() * 160);
    QString line;
    for (const ExportRow& row : rows) {
        line.clear();
        appendField(line, row.id);
        appendField(line, utcText(row.occurredAt));
        appendField(line, utcText(row.receivedAt));
        appendField(line, row.app);
        appendField(line, row.provider);
        appendField(line, row.kind);
        appendField(line, row.environment);
        appendField(line, csvAmount(row.amount.minor, row.amount.currency));
        appendField(line, row.amount.currency);
        appendField(line, csvAmount(row.baseAmount.minor, row.baseAmount.currency));
        appendField(line, row.baseAmount.currency);
        appendField(line, row.country.value_or(QString()));
        line += csvField(row.product.value_or(QString()));
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}
