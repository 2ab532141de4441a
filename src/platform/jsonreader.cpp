#include "platform/jsonreader.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

using nlohmann::json;

enum StringByte : unsigned char { plain, quote, backslash, control, multibyte };

constexpr std::array<StringByte, 256> stringBytes = [] {
    std::array<StringByte, 256> table{};
    for (int byte = 0; byte < 0x20; ++byte)
        table[byte] = control;
    for (int byte = 0x80; byte < 0x100; ++byte)
        table[byte] = multibyte;
    table['"'] = quote;
    table['\\'] = backslash;
    return table;
}();

unsigned char byteAt(const char* position) {
    return static_cast<unsigned char>(*position);
}

// Whether any of the eight bytes from `position` on may need a look of its own: a quote, a backslash, a
// control character or a byte of a multi-byte sequence. It may answer yes for plain bytes, never no for
// special ones.
bool mayHoldSpecialByte(const char* position) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = 0x8080808080808080;
    std::uint64_t word = 0;
    std::memcpy(&word, position, sizeof word);
    const auto byteBelow = [](std::uint64_t bytes, std::uint64_t limit) {
        return (bytes - ones * limit) & ~bytes;
    };
    return ((byteBelow(word ^ (ones * '"'), 1) | byteBelow(word ^ (ones * '\\'), 1) | byteBelow(word, 0x20) |
             word) &
            highBits) != 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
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

// strtod follows the process locale, which Qt sets from the environment; JSON always uses a point.
double parseDouble(const char* begin, const char* end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string token(begin, end);
    return strtod_l(token.c_str(), nullptr, cLocale);
}

class Reader {
public:
    Reader(const char* begin, const char* end)
        : m_position(begin)
        , m_end(end) {}

    bool document(json& out) {
        skipWhitespace();
        if (!value(out, 0))
            return false;
        skipWhitespace();
        // nlohmann's reader takes a NUL byte for the end of the text; so does this one.
        return atEnd() || *m_position == '\0';
    }

private:
    bool atEnd() const { return m_position == m_end; }

    void skipWhitespace() {
        while (!atEnd() &&
               (*m_position == ' ' || *m_position == '\t' || *m_position == '\n' || *m_position == '\r'))
            ++m_position;
    }

    bool consume(char expected) {
        if (atEnd() || *m_position != expected)
            return false;
        ++m_position;
        return true;
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(m_end - m_position) < word.size() ||
            std::memcmp(m_position, word.data(), word.size()) != 0)
            return false;
        m_position += word.size();
        return true;
    }

    bool value(json& out, int depth) {
        if (atEnd())
            return false;
        switch (*m_position) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string text;
            if (!string(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = nullptr;
            return literal("null");
        default:
            return number(out);
        }
    }

    // The items of an object or array from its opening bracket to `close`, separated by commas.
    template <typename ReadItem> bool items(int depth, char close, ReadItem readItem) {
        if (depth > JsonReader::maxDepth)
            return false;
        ++m_position;
        skipWhitespace();
        if (consume(close))
            return true;
        for (;;) {
            skipWhitespace();
            if (!readItem())
                return false;
            skipWhitespace();
            if (consume(close))
                return true;
            if (!consume(','))
                return false;
        }
    }

    bool object(json& out, int depth) {
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        return items(depth, '}', [&] {
            std::string key;
            if (atEnd() || *m_position != '"' || !string(key))
                return false;
            skipWhitespace();
            if (!consume(':'))
                return false;
            skipWhitespace();
            // A repeated name keeps its last value.
            return value(members[std::move(key)], depth);
        });
    }

    bool array(json& out, int depth) {
        out = json::array();
        auto& elements = out.get_ref<json::array_t&>();
        return items(depth, ']', [&] { return value(elements.emplace_back(), depth); });
    }

    bool string(std::string& out) {
        ++m_position;
        for (;;) {
            const char* run = m_position;
            for (;;) {
                while (m_end - m_position >= 8 && !mayHoldSpecialByte(m_position))
                    m_position += 8;
                if (atEnd() || stringBytes[byteAt(m_position)] != plain)
                    break;
                ++m_position;
            }
            out.append(run, m_position);
            if (atEnd())
                return false;
            switch (stringBytes[byteAt(m_position)]) {
            case quote:
                ++m_position;
                return true;
            case backslash:
                if (!escape(out))
                    return false;
                break;
            case multibyte:
                if (!utf8Sequence(out))
                    return false;
                break;
            default:
                return false;
            }
        }
    }

    // One UTF-8 sequence of two to four bytes, without overlong forms, surrogates or code points past
    // U+10FFFF.
    bool utf8Sequence(std::string& out) {
        const unsigned char lead = byteAt(m_position);
        int length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            secondLow = lead == 0xE0 ? 0xA0 : 0x80;
            secondHigh = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            secondLow = lead == 0xF0 ? 0x90 : 0x80;
            secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (m_end - m_position < length)
            return false;
        for (int i = 1; i < length; ++i) {
            const unsigned char byte = byteAt(m_position + i);
            if (byte < (i == 1 ? secondLow : 0x80) || byte > (i == 1 ? secondHigh : 0xBF))
                return false;
        }
        out.append(m_position, static_cast<size_t>(length));
        m_position += length;
        return true;
    }

    // Four hex digits of a \u escape, or -1.
    int hexQuad() {
        if (m_end - m_position < 4)
            return -1;
        int code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_position++;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        return code;
    }

    bool escape(std::string& out) {
        ++m_position;
        if (atEnd())
            return false;
        switch (*m_position++) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        int code = hexQuad();
        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low one.
            if (!consume('\\') || !consume('u'))
                return false;
            const int low = hexQuad();
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, static_cast<std::uint32_t>(code));
        return true;
    }

    bool digits() {
        if (atEnd() || !isDigit(*m_position))
            return false;
        while (!atEnd() && isDigit(*m_position))
            ++m_position;
        return true;
    }

    // Integers become signed (negative) or unsigned values while they fit, as nlohmann's reader makes them;
    // other numbers become doubles, and one too large for a double is refused.
    bool number(json& out) {
        const char* start = m_position;
        const bool negative = consume('-');
        if (atEnd())
            return false;
        if (*m_position == '0')
            ++m_position;
        else if (!digits())
            return false;
        bool integer = true;
        if (consume('.')) {
            integer = false;
            if (!digits())
                return false;
        }
        if (consume('e') || consume('E')) {
            integer = false;
            if (!consume('+'))
                consume('-');
            if (!digits())
                return false;
        }
        if (integer && negative) {
            std::int64_t value = 0;
            if (std::from_chars(start, m_position, value).ec == std::errc()) {
                out = value;
                return true;
            }
        } else if (integer) {
            std::uint64_t value = 0;
            if (std::from_chars(start, m_position, value).ec == std::errc()) {
                out = value;
                return true;
            }
        }
        const double value = parseDouble(start, m_position);
        if (!std::isfinite(value))
            return false;
        out = value;
        return true;
    }

    const char* m_position;
    const char* m_end;
};

} // namespace

std::optional<nlohmann::json> JsonReader::parse(QByteArrayView text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && byteAt(begin) == 0xEF) {
        if (end - begin < 3 || byteAt(begin + 1) != 0xBB || byteAt(begin + 2) != 0xBF)
            return std::nullopt;
        begin += 3;
    }
    json value;
    if (!Reader(begin, end).document(value))
        return std::nullopt;
    return value;
}
