/*
 * Tests the steps that a signed webhook delivery goes through: finding headers, turning the stored
 * secret into key bytes, matching the signature, checking the time window and converting amounts
 * to minor units. The signature test runs one known delivery through `verifyStandardWebhook` and
 * varies one part at a time; `outcome` folds success and a thrown ProviderError into one string,
 * so a single table holds both. In the decoding, query and amount tables an empty optional means
 * that the input was refused or absent, which differs from an empty or zero result.
 */
#include "providers/webhook/webhookhelpers.h"

#include "providers/providererror.h"

#include <gtest/gtest.h>

namespace {

// The Standard Webhooks project's published example. Derivation, with Python's hmac module:
// base64.b64encode(hmac.new(base64.b64decode("MfUB1a5RAKbbLzoQBX0NTYUYj5MlDvLh"),
//   b'msg_p5jXN8AQM9LWM0D4loKWxJek.1614265330.{"test": 2432232314}', hashlib.sha256).digest())
//   == b"g0hM9SsE+OTPJTGt/tmIKtSyZlE3uFJELVlNIOLJ1OE="
const QByteArray storedSecret = "whgxl_GkQU2h4JPWokZwrDPK2CPUAMx9UaZoTo\n";
// The signature covers these exact bytes, including the space after the colon, together with the
// id and `sentAt`. Changing any of them makes `goodSignature` wrong.
const QByteArray body = R"({"test": 2432232314})";
const QString goodSignature = QStringLiteral("v1,g0hM9SsE+OTPJTGt/tmIKtSyZlE3uFJELVlNIOLJ1OE=");
const QString wrongSignature = QStringLiteral("v1,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
constexpr qint64 sentAt = 1614265330;

// The timestamp is text so that a row can send one that is not a number. "Webhook-Id" is
// capitalised unlike the other two names, so the lookup has to ignore case.
HttpHeaders deliveryHeaders(const QString& signature, const QString& timestamp = QString::number(sentAt)) {
    return {{"Webhook-Id", "msg_p5jXN8AQM9LWM0D4loKWxJek"},
            {"webhook-timestamp", timestamp},
            {"webhook-signature", signature}};
}

// The error's case and detail, or "ok".
std::string outcome(const HttpHeaders& headers, qint64 nowSeconds) {
    try {
        // The current time is an argument, which lets the rows hit the edge of the 300-second
        // tolerance exactly.
        verifyStandardWebhook(headers, body, signingKeyBytes(storedSecret),
                              QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC), 300);
        return "ok";
    } catch (const ProviderError& error) {
        return error.text().toStdString();
    }
}

TEST(VerifyStandardWebhook, SignatureThenWindow) {
    const std::string invalid = "Webhook signature is invalid.";
    const std::string stale = "Webhook timestamp is outside the 5-minute tolerance.";
    const struct {
        const char* name;
        // The signature header is a space-separated list. One matching v1 entry is enough, even
        // after a wrong one, and entries of other versions are passed over; with no v1 entry at
        // all the delivery is invalid.
        HttpHeaders headers;
        // The window includes both edges: 300 seconds early or late passes, 301 does not.
        qint64 now;
        // A wrong signature on an hour-old delivery is reported as invalid, not stale, because the
        // signature is judged before the window. The rows with a missing header carry a junk
        // signature or an old timestamp, so absence has to be reported before either is judged.
        std::string outcome;
    } cases[] = {
        {"published vector", deliveryHeaders(goodSignature), sentAt, "ok"},
        {"300 s later", deliveryHeaders(goodSignature), sentAt + 300, "ok"},
        {"300 s earlier", deliveryHeaders(goodSignature), sentAt - 300, "ok"},
        {"301 s later", deliveryHeaders(goodSignature), sentAt + 301, stale},
        {"301 s earlier", deliveryHeaders(goodSignature), sentAt - 301, stale},
        {"wrong code and stale", deliveryHeaders(wrongSignature), sentAt + 3600, invalid},
        {"wrong v1, another version, right v1", deliveryHeaders(wrongSignature + "  v2,abc " + goodSignature),
         sentAt, "ok"},
        {"other versions only", deliveryHeaders("v2," + goodSignature.mid(3) + " v1a,x"), sentAt, invalid},
        {"v1 with bad Base64", deliveryHeaders("v1,g0hM9SsE-OTPJTGt_tmIKtSyZlE3uFJELVlNIOLJ1OE="), sentAt,
         invalid},
        {"v1 without padding", deliveryHeaders("v1,g0hM9SsE+OTPJTGt/tmIKtSyZlE3uFJELVlNIOLJ1OE"), sentAt,
         invalid},
        {"a timestamp that is not a number", deliveryHeaders(goodSignature, "1614265330s"), sentAt, invalid},
        {"missing id",
         {{"webhook-timestamp", "1"}, {"webhook-signature", "v1,x"}},
         sentAt,
         "Missing header webhook-id."},
        {"missing timestamp",
         {{"webhook-id", "1"}, {"webhook-signature", "v1,x"}},
         sentAt,
         "Missing header webhook-timestamp."},
        {"missing signature",
         {{"webhook-id", "1"}, {"webhook-timestamp", "1"}},
         sentAt,
         "Missing header webhook-signature."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.headers, c.now), c.outcome);
    }
}

TEST(SigningKeyBytes, PrefixBase64OrText) {
    EXPECT_EQ(signingKeyBytes(storedSecret), QByteArray::fromBase64("MfUB1a5RAKbbLzoQBX0NTYUYj5MlDvLh"));
    // What follows the prefix is not strict Base64 because of the hyphen, so its text becomes the
    // key. The prefix and the surrounding whitespace are removed all the same.
    EXPECT_EQ(signingKeyBytes("  whsec_not-base64\r\n"), "not-base64");
    EXPECT_EQ(signingKeyBytes("ws_plain"), "ws_plain");
    EXPECT_EQ(secretBytes(" \tshh \n"), "shh");
    // A byte that is not valid UTF-8 comes back as the three bytes of U+FFFD, so secrets pass
    // through text decoding and cannot hold arbitrary binary.
    EXPECT_EQ(secretBytes("\xff"), "\xef\xbf\xbd");
}

TEST(DecodeStrictBase64, Table) {
    const struct {
        const char* text;
        // Padding is compulsory and may only end the text: "YQ==" is one byte, "YQ" is refused.
        // Whitespace and the URL-safe characters - and _ are refused too. Empty text decodes to no
        // bytes, which is a success.
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"", QByteArray()},      {"YQ==", "a"},
        {"YWI=", "ab"},          {"YWJj", "abc"},
        {"YQ", std::nullopt},    {"YQ=", std::nullopt},
        {"Y===", std::nullopt},  {"YQ==YQ==", std::nullopt},
        {"YW I=", std::nullopt}, {"YWJj\n", std::nullopt},
        {"-_8=", std::nullopt},  {"+/8=", "\xfb\xff"},
        {"=YWJ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeStrictBase64(c.text), c.bytes);
    }
}

TEST(HexDecode, Table) {
    const struct {
        QString text;
        // An odd number of digits or one bad character refuses the whole text. Zero bytes are
        // expected with an explicit length, since a C string would end at them.
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"0aFF", QByteArray("\x0a\xff", 2)},
        {"", QByteArray()},
        {"abc", std::nullopt},
        {"zz", std::nullopt},
        {"0g", std::nullopt},
        {u"é0"_qs, std::nullopt},
        {"00", QByteArray(1, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(hexDecode(c.text), c.bytes);
    }
}

TEST(ConstantTimeEquals, LengthsAndBytes) {
    // Two empty inputs are equal; a shared beginning does not make different lengths equal.
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
}

TEST(HeaderAndQueryValue, Lookups) {
    const HttpHeaders headers{{"Webhook-Signature", "sig"},
                              {"x-kestrel-query", "env=sandbox&token=a%2Bb&plus=a+b&flag&empty=&env=second"}};
    EXPECT_EQ(headerValue(u"webhook-signature", headers), u"sig");
    EXPECT_EQ(headerValue(u"WEBHOOK-SIGNATURE", headers), u"sig");
    EXPECT_EQ(headerValue(u"webhook-id", headers), std::nullopt);

    const struct {
        const char* name;
        // The first of two equal names wins, so env is "sandbox". Names are case-sensitive, unlike
        // header names. A plus sign stays a plus, %2B becomes one, "empty=" gives empty text and
        // "flag" without an equals sign gives nothing.
        std::optional<QString> value;
    } cases[] = {
        {"env", "sandbox"},     {"token", "a+b"}, {"plus", "a+b"},           {"ENV", std::nullopt},
        {"flag", std::nullopt}, {"empty", ""},    {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(queryValue(QString::fromUtf8(c.name), headers), c.value);
    }
    EXPECT_EQ(queryValue(u"env", {}), std::nullopt);
    // A raw space makes the query unreadable, so even env, whose name is intact, gives nothing.
    EXPECT_EQ(queryValue(u"env", {{"X-Kestrel-Query", "env=a b"}}), std::nullopt);
    EXPECT_EQ(queryValue(u"env", {{"X-Kestrel-Query", "env=%E2%82%AC"}}), u"€"_qs);
}

TEST(DecimalToMinorUnits, TextAndNumber) {
    const struct {
        std::optional<QString> text;
        const char* currency;
        // The currency sets the scale: 12.345 becomes 1235 in USD, 12 in JPY and 12345 in KWD.
        // Halves round away from zero, so -4.005 gives -401. Text after a leading number is
        // ignored, and a result too large for qint64 gives nothing.
        std::optional<qint64> minor;
    } cases[] = {
        {"12.345", "USD", 1235},
        {"12.345", "JPY", 12},
        {"12.345", "KWD", 12345},
        {" 9.99 ", "EUR", 999},
        {"19.99", "USD", 1999},
        {"-4.005", "usd", -401},
        {"\t5 EUR", "EUR", 500},
        {"1e3", "USD", 100000},
        {"1e", "USD", 100},
        {".5", "USD", 50},
        {"abc", "USD", std::nullopt},
        {"", "USD", std::nullopt},
        {"\n9.99", "USD", std::nullopt},
        {std::nullopt, "USD", std::nullopt},
        {"99999999999999999999", "USD", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>").toStdString());
        EXPECT_EQ(decimalToMinorUnits(c.text, QString::fromUtf8(c.currency)), c.minor);
    }
    // In binary floating point 19.99 times 100 falls just below 1999, so cutting instead of
    // rounding would lose a cent.
    EXPECT_EQ(decimalToMinorUnits(std::optional<double>(19.99), u"USD"), 1999);
    EXPECT_EQ(decimalToMinorUnits(std::optional<double>(0.1), u"USD"), 10);
    EXPECT_EQ(decimalToMinorUnits(std::optional<double>(1e-05), u"USD"), 0);
    EXPECT_EQ(decimalToMinorUnits(std::optional<double>(), u"USD"), std::nullopt);
}

} // namespace
