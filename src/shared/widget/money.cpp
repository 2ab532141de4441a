/*
 * Keeps amounts as whole minor units and moves them to and from text, JSON and thousandths.
 * Parsing works digit by digit in 128-bit arithmetic and narrows to 64 bits at the end, so an
 * amount out of range yields no value. Formatting runs the other way: decimalText writes the exact
 * decimal, a cached ICU formatter renders it, and plain text stands in when ICU fails.
 * fractionDigits sets the scale in both directions, so changing a currency's entry changes what
 * existing minor amounts mean.
 */
#include "shared/widget/money.h"

#include "shared/widget/graphemes.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>

#include <QHash>

#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

// The result fits 64 bits up to 18 digits; the callers here pass fractionDigits, which is at most
// 4.
constexpr qint64 powerOfTen(int digits) {
    qint64 power = 1;
    for (int i = 0; i < digits; ++i)
        power *= 10;
    return power;
}

std::optional<qint64> toInt64(__int128 value) {
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(value);
}

// Parses [+-]digits[.digits][(e|E)[+-]digits] and returns value × 10^scale rounded half away from zero.
std::optional<qint64> scaledDecimal(QStringView text, int scale) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string digits;
    // Counts the digits before the decimal point, or stays -1 when the text has none. The point
    // itself is not stored in `digits`.
    int pointPosition = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits.push_back(static_cast<char>(c.unicode()));
        } else if (c == u'.' && pointPosition < 0) {
            pointPosition = static_cast<int>(digits.size());
        } else {
            // A second point, a grouping mark or a blank ends the digits here and is then rejected
            // by the end-of-text check, so "1,000" gives no value.
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        const qsizetype exponentStart = i;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            // The bound keeps `exponent` from overflowing on a long run of digits. It applies
            // whatever the digits before it are, so "0e10001" has no value either.
            if (exponent > 10000)
                return std::nullopt;
        }
        // An "e" needs at least one digit after it, so "1e" and "1e+" are refused.
        if (i == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // The integer part ends this many digits into `digits`.
    const long integerLength =
        (pointPosition < 0 ? static_cast<long>(digits.size()) : pointPosition) + exponent + scale;
    // With scale 2, "19.995" has digits 19995 and integerLength 2 + 0 + 2 = 4, so the loop builds
    // 1999 and the 5 is left for rounding. "1.5e3" has integerLength 1 + 3 + 2 = 6, and the places
    // past its two digits count as zeros, giving 150000.
    __int128 magnitude = 0;
    for (long k = 0; k < integerLength; ++k) {
        const int digit = k < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0;
        magnitude = magnitude * 10 + digit;
        // One more than the 64-bit maximum is let through because it is the magnitude of the most
        // negative value; toInt64 settles the matter once the sign is applied. Leaving early also
        // keeps the 128-bit product from overflowing.
        if (magnitude > static_cast<__int128>(std::numeric_limits<qint64>::max()) + 1)
            return std::nullopt;
    }
    // The first dropped digit alone decides the rounding. It acts on the magnitude before the
    // sign, so halves move away from zero on both sides: at scale 2, "0.005" becomes 1 and
    // "-0.005" becomes -1.
    if (integerLength >= 0 && integerLength < static_cast<long>(digits.size()) &&
        digits[static_cast<size_t>(integerLength)] >= '5')
        magnitude += 1;
    // When integerLength < 0 every digit lies below the first dropped place, so nothing rounds up.
    return toInt64(negative ? -magnitude : magnitude);
}

// minor / 10^digits as exact decimal text.
std::string decimalText(qint64 minor, int digits) {
    const bool negative = minor < 0;
    // Negating in unsigned arithmetic is defined for the most negative value too, whose magnitude
    // does not fit a qint64.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(minor) : static_cast<unsigned long long>(minor);
    std::string text = std::to_string(magnitude);
    if (digits > 0) {
        // Zeros are padded in so that one digit stands before the point: 5 with two digits becomes
        // "005" and then "0.05".
        if (text.size() <= static_cast<size_t>(digits))
            text.insert(0, static_cast<size_t>(digits) + 1 - text.size(), '0');
        text.insert(text.size() - static_cast<size_t>(digits), 1, '.');
    }
    return negative ? "-" + text : text;
}

icu::UnicodeString toUnicode(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

enum class Precision { integer, compactOne, standard };

// Returns a formatter owned by the calling thread's cache, or null when ICU rejects the code.
// Entries are not erased and map nodes do not move on rehash, so the pointer stays good while the
// thread lives, but it must not be handed to another thread.
const icu::number::LocalizedNumberFormatter* formatter(const std::string& locale, const QString& code,
                                                       bool narrow, bool compact, Precision precision,
                                                       bool showSign) {
    // Building an ICU formatter is far dearer than using one; each thread keeps those it made.
    thread_local std::unordered_map<std::string, std::optional<icu::number::LocalizedNumberFormatter>> cache;
    // The key has to carry each argument that shapes the formatter, or two settings would share
    // one entry. Plain US dollars at standard precision give "en_US|USD|s-2-".
    std::string key = locale;
    key += '|';
    key += code.toStdString();
    key += narrow ? "|n" : "|s";
    key += compact ? 'c' : '-';
    key += static_cast<char>('0' + static_cast<int>(precision));
    key += showSign ? '+' : '-';
    auto [it, inserted] = cache.try_emplace(key);
    if (inserted) {
        UErrorCode status = U_ZERO_ERROR;
        icu::CurrencyUnit unit(toUnicode(code).getTerminatedBuffer(), status);
        // The entry made above stays in the cache without a value, so later calls with the same
        // key return null at once instead of asking ICU again.
        if (U_FAILURE(status))
            return nullptr;
        auto with = icu::number::NumberFormatter::with().unit(unit).unitWidth(narrow ? UNUM_UNIT_WIDTH_NARROW
                                                                                     : UNUM_UNIT_WIDTH_SHORT);
        if (compact)
            with = with.notation(icu::number::Notation::compactShort());
        switch (precision) {
        case Precision::integer:
            with = with.precision(icu::number::Precision::integer());
            break;
        case Precision::compactOne:
            with = with.precision(icu::number::Precision::minMaxFraction(0, 1));
            break;
        case Precision::standard:
            with = with.precision(icu::number::Precision::currency(UCURR_USAGE_STANDARD));
            break;
        }
        with = with.sign(showSign ? UNUM_SIGN_ALWAYS : UNUM_SIGN_AUTO);
        it->second.emplace(with.locale(icu::Locale(locale.c_str())));
    }
    return it->second ? &*it->second : nullptr;
}

bool isMaskedMark(char16_t c) {
    switch (c) {
    case u',':
    case u'.':
    case u'\'':     // grouping in some Swiss and Liechtenstein texts
    case u'\u00A0': // no-break space
    case u'\u2009': // thin space
    case u'\u202F': // narrow no-break space
    case u'\u2019': // right single quotation mark: de_CH grouping
    case u'\u066B': // Arabic decimal separator
    case u'\u066C': // Arabic thousands separator
    case u'\u060C': // Arabic comma
        return true;
    default:
        return false;
    }
}

// Expects a non-empty cluster. The first code point decides whether it is numeric, which covers
// digits of other scripts and those stored as surrogate pairs; a separator counts when it is the
// whole cluster.
bool isMaskedCluster(const QString& cluster) {
    const char32_t first = cluster.at(0).isHighSurrogate() && cluster.size() > 1
                               ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
                               : cluster.at(0).unicode();
    if (u_getIntPropertyValue(static_cast<UChar32>(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
        return true;
    return cluster.size() == 1 && isMaskedMark(cluster.at(0).unicode());
}

} // namespace

int Money::fractionDigits(QStringView currency) {
    static const QHash<QString, int> exceptions = [] {
        QHash<QString, int> table;
        for (const char* code : {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW", "PYG", "RWF", "UGX",
                                 "UYI", "VND", "VUV", "XAF", "XOF", "XPF"})
            table.insert(QString::fromLatin1(code), 0);
        for (const char* code : {"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"})
            table.insert(QString::fromLatin1(code), 3);
        for (const char* code : {"CLF", "UYW"})
            table.insert(QString::fromLatin1(code), 4);
        return table;
    }();
    // Upper-casing makes the lookup ignore case, so "jpy" finds 0 like "JPY".
    return exceptions.value(currency.toString().toUpper(), 2);
}

// The currency sets the rounding place: "12.5" is 1250 in USD and 13 in JPY.
std::optional<Money> Money::fromDecimal(QStringView decimalText, QStringView currency) {
    const auto minor = scaledDecimal(decimalText, fractionDigits(currency));
    if (!minor)
        return std::nullopt;
    return Money{*minor, currency.toString().toUpper()};
}

std::optional<Money> Money::fromDecimal(double amount, QStringView currency) {
    if (!std::isfinite(amount))
        return std::nullopt;
    std::array<char, 64> buffer{};
    // This form may use an exponent when that is shorter: 100000 is written "1e+05", which
    // scaledDecimal reads back.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount);
    return fromDecimal(QString::fromLatin1(buffer.data(), result.ptr - buffer.data()), currency);
}

std::optional<Money> Money::fromMilliunits(qint64 milliunits, QStringView currency) {
    // Widening before the multiplication keeps the product exact, since a 64-bit count times at
    // most 10000 fits easily in 128 bits.
    const __int128 scaled = static_cast<__int128>(milliunits) * powerOfTen(fractionDigits(currency));
    __int128 quotient = scaled / 1000;
    const __int128 remainder = scaled % 1000;
    // The remainder takes the sign of the dividend, hence one branch for each direction. 1005
    // thousandths of a dollar scale to 100500, leaving quotient 100 and remainder 500, which
    // rounds to 101 cents.
    if (remainder * 2 >= 1000)
        quotient += 1;
    else if (remainder * 2 <= -1000)
        quotient -= 1;
    const auto minor = toInt64(quotient);
    if (!minor)
        return std::nullopt;
    return Money{*minor, currency.toString().toUpper()};
}

double Money::doubleValue() const {
    // Parsing the exact decimal text gives the double nearest to the amount, so 1999 cents become
    // 19.99 without a rounded intermediate step.
    const std::string text = decimalText(minor, fractionDigits(currency));
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

QString Money::formatted(const FormatOptions& options) const {
    const int digits = fractionDigits(currency);
    const qint64 unit = powerOfTen(digits);
    const QString code = currency.toUpper();

    std::string localeID;
    bool narrow = false;
    // An explicit locale wins over the currency's table row, and the process default comes last.
    // The row's narrow symbol setting applies just when the row itself is used.
    if (options.locale) {
        localeID = options.locale->toStdString();
    } else if (const auto row = currencyLocale(code)) {
        localeID = row->locale;
        narrow = row->narrowSymbol;
    } else {
        localeID = icu::Locale::getDefault().getName();
    }

    // |minor| without overflow for the most negative value.
    const unsigned long long magnitude =
        minor < 0 ? 0ULL - static_cast<unsigned long long>(minor) : static_cast<unsigned long long>(minor);
    Precision precision = Precision::standard;
    bool compact = false;
    // The threshold is tested before `compact`, so large amounts are written out in whole units
    // even when both options are set. The 128-bit product cannot overflow, whatever threshold is
    // passed.
    if (options.wholeAbove &&
        static_cast<__int128>(magnitude) >= static_cast<__int128>(*options.wholeAbove) * unit) {
        precision = Precision::integer;
    } else if (options.compact) {
        compact = true;
        precision = Precision::compactOne;
    } else if (minor % unit == 0 && magnitude >= 1000ULL * static_cast<unsigned long long>(unit)) {
        // Whole amounts from 1000 major units up lose their zero decimals: 100000 cents qualify,
        // while 123450 cents leave a remainder of 50 and keep theirs.
        precision = Precision::integer;
    }

    // ICU receives decimal text rather than a double, so large amounts keep their last digits.
    const std::string value = decimalText(minor, digits);
    if (const auto* f = formatter(localeID, code, narrow, compact, precision, options.showSign)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString text = f->formatDecimal(icu::StringPiece(value), status).toString(status);
        if (U_SUCCESS(status))
            return fromUnicode(text);
    }
    // Not an ISO code ICU knows: the plain amount and the code as given.
    const QString plain = QString::fromStdString(value);
    return code.isEmpty() ? plain : plain + u' ' + code;
}

QString Money::locale(QStringView currency) {
    // The table is matched by exact case, so the code is upper-cased before the lookup.
    if (const auto row = currencyLocale(currency.toString().toUpper()))
        return QString::fromLatin1(row->locale);
    return QString::fromLatin1(icu::Locale::getDefault().getName());
}

// Hashes the same two members that operator== compares, as equal values must have equal hashes.
size_t qHash(const Money& money, size_t seed) noexcept {
    return qHashMulti(seed, money.minor, money.currency);
}

std::optional<CurrencyLocale> currencyLocale(QStringView currency) {
    static const QHash<QString, CurrencyLocale> table = {
        {QStringLiteral("USD"), {"en_US", false}}, {QStringLiteral("CAD"), {"en_CA", false}},
        {QStringLiteral("AUD"), {"en_AU", false}}, {QStringLiteral("NZD"), {"en_NZ", false}},
        {QStringLiteral("GBP"), {"en_GB", false}}, {QStringLiteral("INR"), {"en_IN", false}},
        {QStringLiteral("SGD"), {"en_SG", false}}, {QStringLiteral("HKD"), {"en_HK", false}},
        {QStringLiteral("ZAR"), {"en_ZA", false}}, {QStringLiteral("ILS"), {"en_IL", false}},
        {QStringLiteral("AED"), {"en_AE", false}}, {QStringLiteral("JPY"), {"ja_JP", false}},
        {QStringLiteral("CNY"), {"zh_CN", false}}, {QStringLiteral("KRW"), {"ko_KR", false}},
        {QStringLiteral("BRL"), {"pt_BR", false}}, {QStringLiteral("MXN"), {"es_MX", false}},
        {QStringLiteral("CHF"), {"de_CH", false}}, {QStringLiteral("SEK"), {"sv_SE", false}},
        {QStringLiteral("NOK"), {"nb_NO", false}}, {QStringLiteral("DKK"), {"da_DK", false}},
        {QStringLiteral("PLN"), {"pl_PL", false}}, {QStringLiteral("CZK"), {"cs_CZ", false}},
        {QStringLiteral("HUF"), {"hu_HU", false}}, {QStringLiteral("RON"), {"ro_RO", true}},
        {QStringLiteral("BGN"), {"bg_BG", false}}, {QStringLiteral("TRY"), {"tr_TR", false}},
        {QStringLiteral("UAH"), {"uk_UA", false}},
    };
    const auto it = table.constFind(currency.toString());
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

// A run shrinks to one mark whatever its length: "$1,234.56" becomes "$•••". An ordinary space is
// not a masked mark, so it is kept and ends the run, whereas a no-break space is swallowed.
QString maskedAmount(const QString& formatted) {
    QString masked;
    bool inRun = false;
    for (const QString& cluster : graphemeClusters(formatted)) {
        if (isMaskedCluster(cluster)) {
            if (!inRun)
                masked += QStringLiteral("•••");
            inRun = true;
        } else {
            masked += cluster;
            inRun = false;
        }
    }
    return masked;
}

nlohmann::ordered_json toJson(const Money& money) {
    return nlohmann::ordered_json{{"minor", money.minor}, {"currency", money.currency.toStdString()}};
}

std::optional<Money> moneyFromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("minor") || !json.contains("currency"))
        return std::nullopt;
    const auto& minor = json["minor"];
    const auto& currency = json["currency"];
    if (!minor.is_number_integer() || !currency.is_string())
        return std::nullopt;
    // An unsigned number above the signed maximum also counts as an integer in the library, and
    // reading it as qint64 would turn it negative.
    if (minor.is_number_unsigned() &&
        minor.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    // The code is taken over as stored, without the upper-casing that the other factories apply,
    // so "usd" and "USD" compare as different here.
    return Money{minor.get<qint64>(), QString::fromStdString(currency.get<std::string>())};
}
