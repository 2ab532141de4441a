#include "platform/jsonscanner.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The helpers take the position and the end and give the position after what they passed, or null when
// the text is not JSON there; the hot loops keep the position in a register that way.
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool inRange(char c, unsigned char low, unsigned char high) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= low && byte <= high;
}

inline const char* afterBlanks(const char* next, const char* end) {
    while (next != end && static_cast<unsigned char>(*next) <= ' ' &&
           (*next == ' ' || *next == '\n' || *next == '\r' || *next == '\t'))
        ++next;
    return next;
}

// Where a run of printable ASCII other than quote and backslash ends, sixteen bytes at a time where the
// processor allows.
inline const char* afterPlainRun(const char* next, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // As signed bytes, everything from 0x80 up is negative, so one comparison finds control bytes and
    // the bytes of multibyte characters.
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - next >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                         _mm_cmplt_epi8(chunk, space));
        if (const int mask = _mm_movemask_epi8(stops))
            return next + __builtin_ctz(static_cast<unsigned>(mask));
        next += 16;
    }
#endif
    while (next != end) {
        const auto c = static_cast<unsigned char>(*next);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            break;
        ++next;
    }
    return next;
}

const char* afterFourHexDigits(const char* next, const char* end, int& value) {
    if (end - next < 4)
        return nullptr;
    unsigned parsed = 0;
    const auto [stop, error] = std::from_chars(next, next + 4, parsed, 16);
    if (error != std::errc() || stop != next + 4)
        return nullptr;
    value = static_cast<int>(parsed);
    return stop;
}

// next is at the backslash.
const char* afterEscape(const char* next, const char* end) {
    if (end - next < 2)
        return nullptr;
    switch (next[1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return next + 2;
    case 'u':
        break;
    default:
        return nullptr;
    }
    int first = 0;
    next = afterFourHexDigits(next + 2, end, first);
    if (!next || (first >= 0xDC00 && first <= 0xDFFF))
        return nullptr;
    if (first < 0xD800 || first > 0xDBFF)
        return next;
    // A high surrogate stands only before an escaped low one.
    if (end - next < 2 || next[0] != '\\' || next[1] != 'u')
        return nullptr;
    int second = 0;
    next = afterFourHexDigits(next + 2, end, second);
    return next && second >= 0xDC00 && second <= 0xDFFF ? next : nullptr;
}

// The well-formed sequences of RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
const char* afterMultibyteCharacter(const char* next, const char* end) {
    struct Sequence {
        unsigned char firstLead, lastLead;
        int continuations;
        unsigned char secondLow, secondHigh;
    };
    static constexpr Sequence sequences[] = {
        {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
        {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
        {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
    };
    const auto lead = static_cast<unsigned char>(*next);
    for (const Sequence& sequence : sequences) {
        if (lead < sequence.firstLead || lead > sequence.lastLead)
            continue;
        const int continuations = sequence.continuations;
        if (end - next <= continuations || !inRange(next[1], sequence.secondLow, sequence.secondHigh))
            return nullptr;
        for (int i = 2; i <= continuations; ++i)
            if (!inRange(next[i], 0x80, 0xBF))
                return nullptr;
        return next + continuations + 1;
    }
    return nullptr;
}

// next is just after the opening quote; the result is just after the closing one.
inline const char* afterStringContent(const char* next, const char* end, bool& escaped) {
    for (;;) {
        next = afterPlainRun(next, end);
        if (next == end)
            return nullptr;
        const auto c = static_cast<unsigned char>(*next);
        if (c == '"')
            return next + 1;
        if (c == '\\') {
            escaped = true;
            next = afterEscape(next, end);
        } else {
            next = c < 0x20 ? nullptr : afterMultibyteCharacter(next, end);
        }
        if (!next)
            return nullptr;
    }
}

const char* afterDigits(const char* next, const char* end) {
    while (next != end && isDigit(*next))
        ++next;
    return next;
}

// strtod follows the process locale, which Qt sets from the environment; JSON always uses a point.
double parsedDouble(const char* begin, const char* end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const auto length = static_cast<size_t>(end - begin);
    char buffer[64];
    if (length < sizeof buffer) {
        std::memcpy(buffer, begin, length);
        buffer[length] = '\0';
        return strtod_l(buffer, nullptr, cLocale);
    }
    return strtod_l(std::string(begin, end).c_str(), nullptr, cLocale);
}

// next is at the first byte of a number; value, when given, receives it. Integers become signed (negative)
// or unsigned values while they fit, as nlohmann's reader makes them; other numbers become doubles, and one
// too large for a double is refused.
const char* afterNumber(const char* next, const char* end, nlohmann::json* value) {
    const char* start = next;
    if (*next == '-')
        ++next;
    if (next == end || !isDigit(*next))
        return nullptr;
    const char* integerStart = next;
    next = *next == '0' ? next + 1 : afterDigits(next, end);
    const auto integerDigits = next - integerStart;
    bool floating = false;
    if (next != end && *next == '.') {
        const char* fraction = next + 1;
        next = afterDigits(fraction, end);
        if (next == fraction)
            return nullptr;
        floating = true;
    }
    if (next != end && (*next == 'e' || *next == 'E')) {
        ++next;
        if (next != end && (*next == '+' || *next == '-'))
            ++next;
        const char* exponent = next;
        next = afterDigits(exponent, end);
        if (next == exponent)
            return nullptr;
        floating = true;
    }
    // Up to 19 digits always fit one of the integer types.
    if (!floating && integerDigits <= 19 && !value)
        return next;
    if (!floating && *start == '-') {
        std::int64_t integer = 0;
        if (std::from_chars(start, next, integer).ec == std::errc()) {
            if (value)
                *value = integer;
            return next;
        }
    } else if (!floating) {
        std::uint64_t integer = 0;
        if (std::from_chars(start, next, integer).ec == std::errc()) {
            if (value)
                *value = integer;
            return next;
        }
    }
    const double number = parsedDouble(start, next);
    if (!std::isfinite(number))
        return nullptr;
    if (value)
        *value = number;
    return next;
}

const char* afterLiteral(const char* next, const char* end, std::string_view literal) {
    if (static_cast<size_t>(end - next) < literal.size() || std::string_view(next, literal.size()) != literal)
        return nullptr;
    return next + literal.size();
}

// next is at the first byte of a text, number or literal.
inline const char* afterScalar(const char* next, const char* end) {
    bool escaped = false;
    switch (*next) {
    case '"':
        return afterStringContent(next + 1, end, escaped);
    case 't':
        return afterLiteral(next, end, "true");
    case 'f':
        return afterLiteral(next, end, "false");
    case 'n':
        return afterLiteral(next, end, "null");
    default:
        return *next == '-' || isDigit(*next) ? afterNumber(next, end, nullptr) : nullptr;
    }
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::uint32_t fourHexDigits(const char* next) {
    std::uint32_t value = 0;
    std::from_chars(next, next + 4, value, 16);
    return value;
}

// The text of string content afterStringContent has checked, so every escape in it is whole.
void appendDecoded(std::string& out, std::string_view content) {
    const char* next = content.data();
    const char* const end = next + content.size();
    for (;;) {
        const auto* backslash =
            static_cast<const char*>(std::memchr(next, '\\', static_cast<size_t>(end - next)));
        if (!backslash) {
            out.append(next, end);
            return;
        }
        out.append(next, backslash);
        const char kind = backslash[1];
        next = backslash + 2;
        switch (kind) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            std::uint32_t code = fourHexDigits(next);
            next += 4;
            if (code >= 0xD800 && code <= 0xDBFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (fourHexDigits(next + 2) - 0xDC00);
                next += 6;
            }
            appendUtf8(out, code);
            break;
        }
        default: // a quote, backslash or slash stands for itself
            out += kind;
        }
    }
}

// A member's name and its colon, after blanks.
inline const char* afterMemberName(const char* next, const char* end) {
    next = afterBlanks(next, end);
    if (next == end || *next != '"')
        return nullptr;
    bool escaped = false;
    next = afterStringContent(next + 1, end, escaped);
    if (!next)
        return nullptr;
    next = afterBlanks(next, end);
    return next != end && *next == ':' ? next + 1 : nullptr;
}

} // namespace

bool JSONScanner::skipByteOrderMark() {
    if (m_next == m_end || static_cast<unsigned char>(*m_next) != 0xEF)
        return true;
    if (m_end - m_next < 3 || std::memcmp(m_next, "\xEF\xBB\xBF", 3) != 0)
        return false;
    m_next += 3;
    return true;
}

bool JSONScanner::consume(char c) {
    m_next = afterBlanks(m_next, m_end);
    if (m_next == m_end || *m_next != c)
        return false;
    ++m_next;
    return true;
}

int JSONScanner::peek() {
    m_next = afterBlanks(m_next, m_end);
    return m_next == m_end ? -1 : static_cast<unsigned char>(*m_next);
}

bool JSONScanner::atEnd() {
    m_next = afterBlanks(m_next, m_end);
    // The whole parse reads a NUL byte as the end of the text and ignores what follows.
    return m_next == m_end || *m_next == '\0';
}

bool JSONScanner::skipValue() {
    // Containers are counted on a stack of our own, so deep nesting costs no call depth.
    const size_t outer = m_open.size();
    const char* next = m_next;
    const char* const end = m_end;
    for (;;) {
        next = afterBlanks(next, end);
        if (next == end)
            return false;
        const char opening = *next;
        if (opening == '{' || opening == '[') {
            next = afterBlanks(next + 1, end);
            if (next != end && *next == (opening == '{' ? '}' : ']')) {
                ++next;
            } else {
                m_open.push_back(opening);
                if (opening == '{' && !(next = afterMemberName(next, end)))
                    return false;
                continue;
            }
        } else if (!(next = afterScalar(next, end))) {
            return false;
        }
        for (;;) {
            if (m_open.size() == outer) {
                m_next = next;
                return true;
            }
            next = afterBlanks(next, end);
            if (next == end)
                return false;
            const char open = m_open.back();
            const char after = *next++;
            if (after == ',') {
                if (open == '{' && !(next = afterMemberName(next, end)))
                    return false;
                break;
            }
            if (after != (open == '{' ? '}' : ']'))
                return false;
            m_open.pop_back();
        }
    }
}

bool JSONScanner::skipString(std::string_view& content, bool& escaped) {
    if (!consume('"'))
        return false;
    escaped = false;
    const char* after = afterStringContent(m_next, m_end, escaped);
    if (!after)
        return false;
    content = std::string_view(m_next, static_cast<size_t>(after - 1 - m_next));
    m_next = after;
    return true;
}

bool JSONScanner::readString(std::string& text) {
    std::string_view content;
    bool escaped = false;
    if (!skipString(content, escaped))
        return false;
    if (!escaped) {
        text.assign(content);
    } else {
        text.clear();
        text.reserve(content.size());
        appendDecoded(text, content);
    }
    return true;
}

bool JSONScanner::readScalar(nlohmann::json& value) {
    const int first = peek();
    if (first == '"') {
        value = std::string();
        return readString(value.get_ref<std::string&>());
    }
    const char* after = nullptr;
    switch (first) {
    case 't':
        value = true;
        after = afterLiteral(m_next, m_end, "true");
        break;
    case 'f':
        value = false;
        after = afterLiteral(m_next, m_end, "false");
        break;
    case 'n':
        value = nullptr;
        after = afterLiteral(m_next, m_end, "null");
        break;
    default:
        after =
            first == '-' || isDigit(static_cast<char>(first)) ? afterNumber(m_next, m_end, &value) : nullptr;
    }
    if (!after)
        return false;
    m_next = after;
    return true;
}
