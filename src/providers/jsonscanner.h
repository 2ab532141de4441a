#pragma once

#include <QByteArrayView>

#include <string>
#include <string_view>

// A strict cursor over JSON text that checks values and passes over them without building them, so that a
// reader can keep just the members it needs. It accepts exactly what JSONValue::parse accepts: UTF-8 checked
// inside texts, surrogate escapes in pairs, numbers that fit a double, nesting to any depth.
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
    // One text, number or literal.
    bool skipScalar();

    const char* position() const { return m_next; }

private:
    const char* m_next;
    const char* m_end;
    std::string m_open; // the containers skipValue is inside, innermost last
};
