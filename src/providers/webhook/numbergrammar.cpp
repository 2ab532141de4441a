/*
 * Scans number text by position first and converts it second. decimalPrefixLength finds how far a
 * decimal number reaches; the floating-point parser demands that this be the whole text, while the
 * integer parser runs its own sign and digit scan. Both then pass an ASCII copy to from_chars,
 * which settles the range.
 */
#include "providers/webhook/numbergrammar.h"

#include <charconv>
#include <string>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

qsizetype skipDigits(QStringView text, qsizetype i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// The text is ASCII once the grammar has accepted it.
std::string ascii(QStringView text) {
    return text.toLatin1().toStdString();
}

} // namespace

// For "-1.5e" the integer digits end at 2 and the fraction at 4; the "e" has no digits after it,
// so the result is 4.
qsizetype decimalPrefixLength(QStringView text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype integerEnd = skipDigits(text, i);
    qsizetype end = integerEnd;
    bool hasDigits = integerEnd > i;
    if (end < text.size() && text[end] == u'.') {
        const qsizetype fractionEnd = skipDigits(text, end + 1);
        // A point counts only with a digit on at least one side: "5." and ".5" pass, "." gives 0.
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        const qsizetype exponentEnd = skipDigits(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    return end;
}

std::optional<double> parseFloatingPointLiteral(QStringView text) {
    // Empty text needs its own test, since its prefix length of 0 would equal its size.
    if (text.isEmpty() || decimalPrefixLength(text) != text.size())
        return std::nullopt;

    // from_chars reads neither a leading "+" nor a bare "." start, so hand it a tidy copy.
    std::string literal = ascii(text.startsWith(u'+') ? text.sliced(1) : text);
    const bool negative = !literal.empty() && literal.front() == '-';
    // "-.5" becomes "-0.5". The grammar has already ensured a character after the sign.
    if (literal[negative ? 1 : 0] == '.')
        literal.insert(negative ? 1 : 0, 1, '0');
    double value = 0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (result.ec != std::errc() || result.ptr != literal.data() + literal.size())
        return std::nullopt;
    return value;
}

std::optional<qint64> parseSignedInteger(QStringView text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // The second test refuses empty text and a lone sign, where the digit scan also stops at the
    // end.
    if (skipDigits(text, i) != text.size() || i == text.size())
        return std::nullopt;
    const std::string literal = ascii(text.startsWith(u'+') ? text.sliced(1) : text);
    qint64 value = 0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (result.ec != std::errc() || result.ptr != literal.data() + literal.size())
        return std::nullopt;
    return value;
}
