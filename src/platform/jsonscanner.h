#pragma once

#include <QByteArrayView>
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

// A strict cursor over JSON text, the one place its grammar is written: it checks values and passes over
// them without building them, or reads single texts, numbers and literals, so that a reader builds only what
// it keeps. It accepts exactly what nlohmann::json::parse accepts: UTF-8 checked inside texts, surrogate
// escapes in pairs, numbers that fit a double, nesting to any depth.
class JSONScanner {
public:
    explicit JSONScanner(QByteArrayView bytes)
        : m_next(bytes.data())
        , m_end(bytes.data() + bytes.size()) {}

    // Passes a UTF-8 byte order mark at the start; false when the text starts with a broken one.
    bool skipByteOrderMark();
    // Passes blanks, then the byte c when it comes next.
    bool consume(char c);
    // The next byte after blanks, or -1 at the end.
    int peek();
    // Blanks, then nothing (or a NUL byte, as for the whole parse).
    bool atEnd();

    // One value of any kind.
    bool skipValue();
    // One text, which must come next; content is what stands between its quotes, escapes as written.
    bool skipString(std::string_view& content, bool& escaped);
    // One text, which must come next, with its escapes decoded.
    bool readString(std::string& text);
    // One text, number or literal, as nlohmann's reader holds it (integers stay exact while they fit).
    bool readScalar(nlohmann::json& value);

private:
    const char* m_next;
    const char* m_end;
    std::string m_open; // the containers skipValue is inside, innermost last
};
