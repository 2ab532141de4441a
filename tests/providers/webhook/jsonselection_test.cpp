/*
 * Compares JSONSelection with the full JSONValue parse in two respects: which bytes are accepted,
 * and what the selected values look like afterwards. Parts that are not selected still have to be
 * valid JSON, though they are absent from the result. The last test covers what remains of a
 * container that is itself the end of a selected path.
 */
#include "providers/webhook/jsonselection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// One selection serves all verdicts, so a parse that left state behind would show up in the texts
// after it.
const JSONSelection& keepOnly() {
    static const JSONSelection selection{"keep"};
    return selection;
}

// The whole-document parse is the reference: the selection must take and refuse the same bytes.
void expectSameVerdict(const std::string& text, bool accepted) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) + "…" : text);
    // Checks the table against the reference first. If that fails, the expectation is wrong and
    // the selection is not judged.
    ASSERT_EQ(JSONValue::parse(bytes).has_value(), accepted) << "the reference disagrees with the table";
    EXPECT_EQ(keepOnly().parse(bytes).has_value(), accepted);
}

TEST(JSONSelection, RefusesExactlyWhatTheWholeParseRefuses) {
    // Includes 100,000 nested arrays, accepted when closed and refused when one bracket is
    // missing, so depth alone is no ground for refusal.
    const struct {
        std::string value;
        bool accepted;
    } values[] = {
        {R"("plain")", true},
        {R"("escapes \" \\ \/ \b \f \n \r \t")", true},
        {R"("\u00e9 \uD83D\uDE00 \u0000")", true},
        {"\"é 😀 \x7F\"", true},
        {R"("\uD800")", false},
        {R"("\uD800\u0041")", false},
        {R"("\uDC00\uD800")", false},
        {R"("\u12")", false},
        {R"("\x")", false},
        {R"("open)", false},
        {"\"a\x01\"", false},
        {"\"\xC0\xAF\"", false},         // overlong
        {"\"\xED\xA0\x80\"", false},     // an encoded surrogate
        {"\"\xF4\x90\x80\x80\"", false}, // above U+10FFFF
        {"\"\xE2\x82\"", false},         // cut short
        {"\"\x80\"", false},
        {"\"\xF5\x80\x80\x80\"", false},
        {"-0", true},
        {"1.5e-3", true},
        {"1E+2", true},
        {"1e-400", true}, // rounds to zero
        {"1e308", true},
        {"1e309", false}, // beyond a double
        {"-1e309", false},
        {"18446744073709551616", true},
        {"-9223372036854775809", true},
        {"1" + std::string(400, '0'), false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"+1", false},
        {"1e", false},
        {"1e+", false},
        {"tru", false},
        {"nulls", false},
        {"NaN", false},
        {"[1,]", false},
        {R"({"a":1,})", false},
        {R"({"a"})", false},
        {R"({"a":})", false},
        {"{1:2}", false},
        {"[1 2]", false},
        {R"({"a":1 "b":2})", false},
        {"{'a':1}", false},
        {"[/*x*/1]", false},
        {" [ 1 , { \"a\" : [ ] } ]\n", true},
        {std::string(100000, '[') + std::string(100000, ']'), true},
        {std::string(100000, '[') + std::string(99999, ']'), false},
    };
    // Each value is tried alone, under the selected member and inside an array under an unselected
    // one. The last place matters most: 01 or 1e309 must be refused even where the value is thrown
    // away.
    for (const auto& v : values) {
        expectSameVerdict(v.value, v.accepted);
        expectSameVerdict(R"({"keep":)" + v.value + "}", v.accepted);
        expectSameVerdict(R"({"skip":[)" + v.value + "]}", v.accepted);
    }

    // Cases that depend on the start or end of the text, which wrapping a value would hide. A byte
    // order mark is accepted only when complete and at the very start.
    const struct {
        std::string document;
        bool accepted;
    } documents[] = {
        {"", false},
        {" \n", false},
        {"\xEF\xBB\xBF{}", true},
        {"\xEF\xBB{}", false},
        {" \xEF\xBB\xBF{}", false},
        {"{} x", false},
        {"{}\0 x"s, true}, // a NUL byte ends the text for the whole parse
        {"[\0]"s, false},
        {"{}{}", false},
        {"{} \n\t\r", true},
    };
    for (const auto& d : documents)
        expectSameVerdict(d.document, d.accepted);
}

TEST(JSONSelection, KeepsTheSelectedValuesAsTheWholeParseReadsThem) {
    // Dots separate the steps of a path, and a number picks an array element: list.1.x is the
    // member x of the second element.
    const JSONSelection selection{"n.0", "n.1", "n.2",  "n.3", "n.4", "n.5",      "n.6",    "n.7",
                                  "n.8", "n.9", "n.10", "s",   "o.a", "list.1.x", "quoted", "k"};
    const QByteArray text = R"({
        "n": [0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775809, 1.5, 2e3, true, null],
        "s": "tab\t \u00e9 \uD83D\uDE00",
        "o": {"a": {"deep": 1}, "b": 2, "a": "last wins"},
        "list": [{"x": 1, "y": 2}, {"x": "second", "y": 3}, {"x": 3}],
        "\u0071uoted": "escaped name",
        "\u006b": 1, "k": 2,
        "skipped": {"a": 1}
    })";
    const JSONValue whole = *JSONValue::parse(text);
    const auto selected = selection.parse(text);
    ASSERT_TRUE(selected.has_value());

    const nlohmann::json& numbers = *(*selected)["n"].raw();
    // All eleven elements are selected, so the sizes must agree; a shorter result would make the
    // indexing below run past its end.
    ASSERT_EQ(numbers.size(), whole["n"].raw()->size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(i);
        // The type needs its own check because nlohmann::json compares numbers by value across
        // types, so 7 and 7.0 would pass as equal.
        EXPECT_EQ(numbers[i].type(), (*whole["n"].raw())[i].type());
        EXPECT_EQ(numbers[i], (*whole["n"].raw())[i]);
    }
    EXPECT_EQ((*selected)["s"].string(), whole["s"].string());
    // The name occurs twice, first with an object and then with a string. The later value must
    // replace the earlier one completely.
    EXPECT_EQ((*selected)["o"]["a"].string(), u"last wins");
    EXPECT_EQ((*selected)["o"]["b"].raw(), nullptr);
    // The element keeps its index although the one before it was not selected. The third element,
    // behind the last selected index, is absent.
    EXPECT_EQ((*selected)["list"][1]["x"].string(), u"second");
    EXPECT_EQ((*selected)["list"][1]["y"].raw(), nullptr);
    EXPECT_EQ((*selected)["list"][2].raw(), nullptr);
    // The name is written with an escape for its q, so names have to be decoded before they are
    // compared with the path.
    EXPECT_EQ((*selected)["quoted"].string(), u"escaped name");
    // The escaped and the plain spelling are the same name k, so the second value, 2, wins over 1.
    EXPECT_EQ((*selected)["k"].int64(), 2);
    EXPECT_EQ((*selected)["skipped"].raw(), nullptr);
}

// A leaf keeps its kind but none of its members, so a deep value under it costs nothing to hold.
TEST(JSONSelection, LeafKeepsTheKindOfItsValue) {
    const JSONSelection selection{"a", "b", "c"};
    const auto selected = selection.parse(R"({"a":{"x":{"y":1}},"b":[1,[2]],"c":null})");
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(*(*selected)["a"].raw(), nlohmann::json::object());
    EXPECT_EQ(*(*selected)["b"].raw(), nlohmann::json::array());
    // A selected null is present as a null value, whereas an unselected member gives a null
    // pointer from raw(). Readers can tell the two apart.
    EXPECT_TRUE((*selected)["c"].raw()->is_null());
}

} // namespace
