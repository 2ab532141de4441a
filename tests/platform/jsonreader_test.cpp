/*
 * Holds JsonReader to the behaviour of nlohmann's parser by giving both the same text and
 * comparing the outcomes. The first test runs a table of short valid and broken texts through
 * expectSameAsNlohmann(), and the second does the same with a larger frame. Only the nesting limit
 * is tested without the reference, since it is a rule of JsonReader's own.
 */
#include "platform/jsonreader.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// nlohmann's own reader is the reference: the same texts must be accepted, into the same values of the same
// types (5 and 5u compare equal, so the type is checked on its own).
void expectSameAsNlohmann(const QByteArray& text) {
    // The last argument turns exceptions off, so a refused text comes back as a discarded value
    // that can be compared with an empty optional.
    const json reference = json::parse(text.begin(), text.end(), nullptr, false);
    const std::optional<json> read = JsonReader::parse(text);
    // A disagreement ends the check here. When both refuse, there are no values to compare and the
    // function returns.
    ASSERT_EQ(read.has_value(), !reference.is_discarded());
    if (!read)
        return;
    EXPECT_EQ(*read, reference);
    // The printed form shows differences that equality hides: -0.0 equals 0.0 but prints with its
    // sign.
    EXPECT_EQ(read->dump(), reference.dump());
    EXPECT_EQ(read->type(), reference.type());
}

TEST(JsonReader, AcceptsAndRefusesWhatNlohmannDoes) {
    // These are C strings and end at their first NUL, so texts containing one are listed
    // separately below. A hex escape takes in every hex digit after it, which is why the letter A
    // after \xC3 is written as \x41.
    const char* const texts[] = {
        // structure and whitespace
        "",
        " ",
        "{}",
        " \t\r\n{ } \n",
        "[]",
        "[1,2,[3,{}]]",
        R"({"a":1,"a":2})",
        R"({"a":{"b":[true,false,null]}})",
        "{",
        "}",
        "[1,]",
        "[,1]",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({1:2})",
        "[1 2]",
        "[1]x",
        "[1]]",
        "\f[]",
        "/* c */ {}",
        "{} // c",
        "nul",
        "truex",
        "null",
        "true",
        "false",
        "tRue",
        // byte order mark
        "\xEF\xBB\xBF{}",
        "\xEF\xBB{}",
        "\xEF",
        " \xEF\xBB\xBF{}",
        // numbers
        "0",
        "-0",
        "01",
        "-",
        "-a",
        "1.",
        ".5",
        "1.5",
        "1e",
        "1e+",
        "1E+2",
        "1e-2",
        "+1",
        "1e400",
        "-1e400",
        "1e-400",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "9223372036854775808",
        "1700000000000",
        "0.1e1",
        "-0.0",
        "00",
        "0x10",
        "1,5",
        // strings and escapes
        R"("")",
        R"("plain")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u0041\u00e9\u20AC")",
        R"("\u0000")",
        R"("a run of sixteen+ bytes \"then\" an escape\n, \u00e9 and \ud83d\ude00 between runs\/")",
        R"({"\u0071uoted\tname":"\\"})",
        R"("\ud83d\ude00")",
        R"("\ud83d")",
        R"("\ude00")",
        R"("\ud83dx")",
        R"("\ud83d\u0041")",
        R"("\u12")",
        R"("\u12G4")",
        R"("\x")",
        R"("\)",
        "\"unterminated",
        "\"tab\there\"",
        "\"line\nbreak\"",
        "\"\x7f\"",
        // UTF-8 inside strings: valid forms, then overlong, surrogate, too large, stray and cut-off bytes
        "\"\xC3\xA9\"",
        "\"\xE2\x82\xAC\"",
        "\"\xF0\x9F\x98\x80\"",
        "\"\xF4\x8F\xBF\xBF\"",
        "\"\xED\x9F\xBF\"",
        "\"\xC0\x80\"",
        "\"\xC1\xBF\"",
        "\"\xE0\x80\x80\"",
        "\"\xE0\x9F\xBF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF0\x80\x80\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\x80\"",
        "\"\xBF\"",
        "\"\xC3\"",
        "\"\xE2\x82\"",
        "\"\xF0\x9F\x98\"",
        "\"\xC3\x41\"",
        "\"\xFF\"",
        "\xC3\xA9",
    };
    for (const char* text : texts) {
        // Traced as hex because some texts hold control bytes or broken UTF-8 that would not print
        // legibly.
        SCOPED_TRACE(QByteArray(text).toHex().toStdString());
        expectSameAsNlohmann(text);
    }
    // NUL bytes: taken for the end of the text after a value, refused inside a string or before any value.
    for (const QByteArray& text :
         {QByteArray("[1]\0", 4), QByteArray("[1] \0x", 6), QByteArray("\"a\0b\"", 5), QByteArray("\0[1]", 4),
          QByteArray("[\0]", 3)}) {
        // The sizes given above count the embedded NUL but not the literal's own terminator: "[1]
        // \0x" is 6 bytes.
        SCOPED_TRACE(text.toHex().toStdString());
        expectSameAsNlohmann(text);
    }
}

TEST(JsonReader, ReadsAFrameWithALongBase64Body) {
    // 6000 is a multiple of 3, so the body becomes 8000 base64 characters without padding. The
    // byte 0xfe encodes as "/v7+" repeated, which brings in both of the alphabet's
    // non-alphanumeric characters.
    const json frame = {{"bodyBase64", QByteArray(6000, '\xfe').toBase64().toStdString()},
                        {"receivedAt", 1700000000000},
                        {"headers", {{"stripe-signature", "t=1,v1=00"}, {"caf\xC3\xA9", "\"q\"\n"}}}};
    expectSameAsNlohmann(QByteArray::fromStdString(frame.dump()));
    // Indented output puts newlines and spaces between the tokens of the same frame.
    expectSameAsNlohmann(QByteArray::fromStdString(frame.dump(2)));
}

TEST(JsonReader, RefusesNestingBeyondItsDepth) {
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    // The limit itself is still accepted and one level more is refused. A depth of 2 would be the
    // text "[[]]".
    EXPECT_TRUE(JsonReader::parse(nested(JsonReader::maxDepth)).has_value());
    EXPECT_FALSE(JsonReader::parse(nested(JsonReader::maxDepth + 1)).has_value());
    EXPECT_FALSE(JsonReader::parse(QByteArray(100000, '{')).has_value());
}

} // namespace
