/*
 * Exercises the reading side of JSONValue: lookups that chain through missing keys and indexes,
 * typed readers that answer with an empty optional when a value does not fit, and the static date
 * reader. `parsed` turns literal JSON into a value and `expectEmpty` puts one value through the
 * readers. The number and date tests are tables of input and expected optional, with SCOPED_TRACE
 * naming the row that failed.
 */
#include "providers/webhook/jsonvalue.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A failed parse is recorded but does not stop the test; the caller then gets a default JSONValue,
// on which lookups still work.
JSONValue parsed(const char* json) {
    auto value = JSONValue::parse(QByteArray(json));
    EXPECT_TRUE(value.has_value()) << json;
    return value.value_or(JSONValue());
}

void expectEmpty(const JSONValue& value) {
    EXPECT_EQ(value.raw(), nullptr);
    EXPECT_EQ(value.string(), std::nullopt);
    // `array()` has no empty optional: a missing value and an empty array look the same here.
    EXPECT_TRUE(value.array().isEmpty());
    EXPECT_EQ(value.doubleValue(), std::nullopt);
    EXPECT_EQ(value.int64(), std::nullopt);
    EXPECT_EQ(value.boolean(), std::nullopt);
    EXPECT_EQ(value.idString(), std::nullopt);
}

TEST(JSONValue, MissingValuesChainHarmlessly) {
    const JSONValue doc = parsed(R"({"a":[1,{"b":"x"}],"n":null,"s":"text"})");
    expectEmpty(doc["a"]["b"]);
    expectEmpty(doc["s"]["b"]);
    expectEmpty(doc["missing"]["deeper"][3]);
    expectEmpty(JSONValue()["a"]);
    // Index 2 is one past the end of a two-element array, and -1 does not count from the end.
    expectEmpty(doc["a"][2]);
    expectEmpty(doc["a"][-1]);
    EXPECT_EQ(doc["a"][1]["b"].string(), u"x");
    // A JSON null is present: `raw()` points at it, while `string()` gives nothing, as it does for
    // a missing key.
    ASSERT_NE(doc["n"].raw(), nullptr);
    EXPECT_TRUE(doc["n"].raw()->is_null());
    EXPECT_EQ(doc["n"].string(), std::nullopt);
    EXPECT_EQ(doc["a"].array().size(), 2);
    EXPECT_EQ(JSONValue::parse("{"), std::nullopt);
    EXPECT_EQ(parsed("\"top\"").string(), u"top");
    EXPECT_EQ(parsed("7").int64(), 7);
}

TEST(JSONValue, ValuesOutliveTheirParent) {
    JSONValue inner;
    {
        const JSONValue doc = parsed(R"({"a":{"b":"kept"}})");
        // `doc` is destroyed at the closing brace, so `inner` must itself keep the parsed data
        // alive for the read below.
        inner = doc["a"];
    }
    EXPECT_EQ(inner["b"].string(), u"kept");
}

TEST(JSONValue, NumberReaders) {
    const JSONValue doc = parsed(R"({"big":9223372036854775807,"neg":-9223372036854775808,
        "over":9223372036854775808,"f":4.9,"nf":-4.9,"huge":1e300,"t":true,"no":false,
        "s":"+42","m":"-7","frac":"4.5","lead":" 42","e":"1e3","trail":"12 ","dot":".5","pt":"5.","exp":"1e","hex":"0x10",
        "inf":"inf","minus":"-","id":{"id":"ord_1"},"numid":{"id":5},"text":"5"})");
    const struct {
        const char* key;
        // A JSON number is cut toward zero, 4.9 to 4 and -4.9 to -4, but text must be a plain
        // whole number: "4.5" and "1e3" give no integer. One past the qint64 maximum gives nothing
        // instead of wrapping.
        std::optional<qint64> integer;
        std::optional<double> number;
    } cases[] = {
        {"big", 9223372036854775807LL, 9223372036854775807.0},
        {"neg", std::numeric_limits<qint64>::min(), -9223372036854775808.0},
        {"over", std::nullopt, 9223372036854775808.0},
        {"f", 4, 4.9},
        {"nf", -4, -4.9},
        {"huge", std::nullopt, 1e300},
        {"t", 1, 1.0},
        {"no", 0, 0.0},
        {"s", 42, 42.0},
        {"m", -7, -7.0},
        {"frac", std::nullopt, 4.5},
        {"lead", std::nullopt, std::nullopt},
        {"e", std::nullopt, 1000.0},
        {"trail", std::nullopt, std::nullopt},
        {"dot", std::nullopt, 0.5},
        {"pt", std::nullopt, 5.0},
        {"exp", std::nullopt, std::nullopt},
        {"hex", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"minus", std::nullopt, std::nullopt},
        {"id", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(doc[c.key].int64(), c.integer);
        EXPECT_EQ(doc[c.key].doubleValue(), c.number);
    }
    EXPECT_EQ(parsed(R"("99999999999999999999")").int64(), std::nullopt);
    EXPECT_EQ(doc["t"].boolean(), true);
    // Text and the number 1 are not booleans, although `int64()` reads true as 1.
    EXPECT_EQ(doc["s"].boolean(), std::nullopt);
    EXPECT_EQ(parsed("1").boolean(), std::nullopt);
    // An object is identified by its own text "id", and plain text by itself; a numeric "id" gives
    // nothing.
    EXPECT_EQ(doc["id"].idString(), u"ord_1");
    EXPECT_EQ(doc["numid"].idString(), std::nullopt);
    EXPECT_EQ(doc["text"].idString(), u"5");
    EXPECT_EQ(doc["big"].string(), std::nullopt);
}

TEST(JSONValue, DateForms) {
    const QDateTime base(QDate(2026, 3, 1), QTime(12, 30), Qt::UTC);
    const struct {
        const char* text;
        // Offsets are converted, so 13:30+01:00 equals 12:30 UTC. Up to nine fraction digits are
        // accepted and cut to milliseconds, .123456789 to 123; a tenth refuses the text. The form
        // with a space is taken as UTC and must have no zone, while the form with T must have one.
        std::optional<QDateTime> date;
    } cases[] = {
        {"2026-03-01T12:30:00Z", base},
        {"2026-03-01T13:30:00+01:00", base},
        {"2026-03-01T07:30:00-05:00", base},
        {"2026-03-01T12:30:00.250Z", base.addMSecs(250)},
        {"2026-03-01T12:30:00.5Z", base.addMSecs(500)},
        {"2026-03-01T12:30:00.123456789Z", base.addMSecs(123)},
        {"2026-03-01T12:30:00.1234567890Z", std::nullopt},
        {"2026-03-01T12:30:00.Z", std::nullopt},
        {"2026-03-01 12:30:00", base},
        {"2026-03-01", std::nullopt},
        {"2026-03-01T12:30:00", std::nullopt},
        {"2026-03-01T12:30Z", std::nullopt},
        {"2026-02-30T12:30:00Z", std::nullopt},
        {"2026-03-01T24:00:00Z", std::nullopt},
        {" 2026-03-01T12:30:00Z", std::nullopt},
        {"2026-03-01 12:30:00Z", std::nullopt},
        {"٢٠٢٦-03-01 12:30:00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONValue::date(QString::fromUtf8(c.text)), c.date);
    }
    EXPECT_EQ(JSONValue::date(std::nullopt), std::nullopt);
}

} // namespace
