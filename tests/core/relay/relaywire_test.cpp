/*
 * Passes hand-made messages to RelayWire's static functions and compares the results with exact
 * values or exception types. Raw stream bytes are only sorted by kind, while a parsed message is
 * decoded into either a plain RelayFrame or a SealedFrame. A sealed one needs two more calls in
 * order: openSealedFrame with the device's private key, then frameFromSealedPlaintext with the
 * opened bytes. The tests share nothing but a fixed time and a small helper.
 */
#include "core/relay/relaywire.h"

#include "core/relay/relayerror.h"
#include "core/relay/relayjsonerror.h"
#include "platform/crypto/hpke.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Given to the decoder as the current time and expected back as receivedAt where a message has no
// usable one, so a fallback can't be mistaken for a parsed 1500 or 2000 ms.
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// std::get throws if the decoder returned a sealed frame, so a plain message taken for a sealed
// one fails the test.
RelayFrame plain(const json& message) {
    return std::get<RelayFrame>(RelayWire::decodeFrameMessage(message, now));
}

TEST(RelayWire, ClassifiesStreamMessages) {
    using Kind = RelayWire::StreamMessage::Kind;
    // The padding alone is as long as the cap, so the JSON around it takes the message over. It is
    // a well-formed frame otherwise, which leaves size as the only ground for ignoring it.
    const QByteArray padding(RelayWire::maxMessageSize, 'p');
    struct Case {
        const char* name;
        QByteArray bytes;
        Kind expected;
    } cases[] = {
        {"hello", R"({"type":"hello"})", Kind::hello},
        {"frame", R"({"type":"frame","id":"f"})", Kind::frame},
        {"other type", R"({"type":"ping"})", Kind::ignored},
        {"type that is not text", R"({"type":1})", Kind::ignored},
        {"no type", R"({"id":"f"})", Kind::ignored},
        {"not an object", R"(["frame"])", Kind::ignored},
        {"not JSON", "frame", Kind::ignored},
        {"invalid UTF-8", "{\"type\":\"fr\xff\"}", Kind::ignored},
        {"empty", "", Kind::ignored},
        {"over the size cap", R"({"type":"frame","pad":")" + padding + R"("})", Kind::ignored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RelayWire::parseStreamMessage(c.bytes).kind, c.expected);
    }
}

// Optional fields of the wrong type fall back to a default here; they don't make the frame fail,
// as a bad id or body does in RefusesMalformedFrames.
TEST(RelayWire, DecodesPlainFrames) {
    const RelayFrame frame = plain({{"type", "frame"},
                                    {"id", "frm-1"},
                                    {"endpointId", "ep-1"},
                                    {"bodyBase64", "eyJpZCI6MX0="},
                                    {"receivedAt", 1500},
                                    {"query", "a=1"},
                                    {"headers", {{"stripe-signature", "t=1,v1=ab"}}}});
    EXPECT_EQ(frame, (RelayFrame{QStringLiteral("frm-1"),
                                 QStringLiteral("ep-1"),
                                 QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC),
                                 QStringLiteral("a=1"),
                                 {{QStringLiteral("stripe-signature"), QStringLiteral("t=1,v1=ab")}},
                                 "{\"id\":1}"}));

    using Headers = QMap<QString, QString>;
    struct Case {
        const char* name;
        json extra;
        // 1500.4 is expected as 1500 ms, while text and a number too large for a date give the
        // fallback time.
        QDateTime receivedAt;
        // An empty query still counts as a query and is expected as an optional holding an empty
        // string; a missing or non-text one is expected as nullopt.
        std::optional<QString> query;
        // Headers are taken whole or not at all: one number among the values loses the valid `a:
        // x` beside it too.
        Headers headers;
    } cases[] = {
        {"empty body, nothing optional", json::object(), now, std::nullopt, {}},
        {"receivedAt as text", {{"receivedAt", "1500"}}, now, std::nullopt, {}},
        {"receivedAt fractional",
         {{"receivedAt", 1500.4}},
         QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC),
         std::nullopt,
         {}},
        {"receivedAt beyond any date", {{"receivedAt", 1e300}}, now, std::nullopt, {}},
        {"empty query", {{"query", ""}}, now, QString(), {}},
        {"query not text", {{"query", 5}}, now, std::nullopt, {}},
        {"a header value that is a number", {{"headers", {{"a", "x"}, {"b", 1}}}}, now, std::nullopt, {}},
        {"headers not an object", {{"headers", "a: x"}}, now, std::nullopt, {}},
        {"sealed that is not an object",
         {{"sealed", "abc"}, {"headers", {{"a", "x"}}}},
         now,
         std::nullopt,
         Headers{{QStringLiteral("a"), QStringLiteral("x")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json message = {{"type", "frame"}, {"id", "f"}, {"endpointId", "e"}, {"bodyBase64", ""}};
        // Adds the case's fields to a minimal valid message, so the expected id, endpoint and
        // empty body stay the same throughout.
        message.update(c.extra);
        EXPECT_EQ(
            plain(message),
            (RelayFrame{QStringLiteral("f"), QStringLiteral("e"), c.receivedAt, c.query, c.headers, {}}));
    }
}

// Lengths 0, 1 and 2 leave the three possible remainders modulo 3, hence no, two or one padding
// characters; 254 to 256 repeat this for long bodies. At 256 the body holds each byte value once,
// zero included.
TEST(RelayWire, DecodesBase64BodiesOfEveryRemainderAndByte) {
    QByteArray everyByte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte)
        everyByte.append(static_cast<char>(byte));
    for (const qsizetype length : {0, 1, 2, 3, 4, 5, 254, 255, 256}) {
        SCOPED_TRACE(length);
        const QByteArray body = everyByte.left(length);
        const json message = {
            {"id", "f"}, {"endpointId", "e"}, {"bodyBase64", body.toBase64().toStdString()}};
        EXPECT_EQ(plain(message).body, body);
    }
}

// QByteArray::fromBase64 skips unknown characters by default, so `QU JD` would quietly become ABC.
// These cases require strict base64: the standard alphabet, full padding and nothing in between.
TEST(RelayWire, RefusesMalformedFrames) {
    struct Case {
        const char* name;
        json message;
    } cases[] = {
        {"no id", {{"endpointId", "e"}, {"bodyBase64", ""}}},
        {"id not text", {{"id", 1}, {"endpointId", "e"}, {"bodyBase64", ""}}},
        {"no endpointId", {{"id", "f"}, {"bodyBase64", ""}}},
        {"no body", {{"id", "f"}, {"endpointId", "e"}}},
        {"body not text", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", 12}}},
        {"body not base64", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "@@@@"}}},
        {"body without padding", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "QQ"}}},
        {"body with a newline", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "QQ==\n"}}},
        {"body with a space", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "QU JD"}}},
        {"padding before the end", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "QQ==QUJD"}}},
        {"three padding characters", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "Q==="}}},
        {"only padding", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "===="}}},
        {"padding inside the last group", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "Q=Q="}}},
        {"URL-safe alphabet", {{"id", "f"}, {"endpointId", "e"}, {"bodyBase64", "-_-_"}}},
        {"sealed without enc", {{"id", "f"}, {"endpointId", "e"}, {"sealed", {{"ciphertext", "QQ=="}}}}},
        {"sealed enc not base64",
         {{"id", "f"}, {"endpointId", "e"}, {"sealed", {{"enc", "!!"}, {"ciphertext", "QQ=="}}}}},
        {"sealed ciphertext a number",
         {{"id", "f"}, {"endpointId", "e"}, {"sealed", {{"enc", "QQ=="}, {"ciphertext", 3}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception type matters: a JSON library error let through by `"id": 1` would fail the
        // case.
        EXPECT_THROW(RelayWire::decodeFrameMessage(c.message, now), RelayError);
    }
}

// The outer body decodes to "outer" and the sealed one to "hi", and only the outer message has a
// query. The expected frame therefore shows that just the id and endpointId are taken from
// outside.
TEST(RelayWire, OpensSealedFramesAndReadsOnlyTheirPlaintext) {
    const crypto::X25519PrivateKey device = crypto::X25519PrivateKey::generate();
    // Each call sets up a new HPKE sender, so a ciphertext opens only with the encapsulated key
    // returned beside it. The info text must equal the one openSealedFrame uses.
    auto seal = [&](const QByteArray& plaintext, const QByteArray& info = "pennyloft-relay") {
        crypto::HpkeContext::Sender sender =
            crypto::HpkeContext::setupBaseSender(device.publicKeyRawRepresentation(), info);
        return std::pair{sender.encapsulatedKey, sender.context.seal({}, plaintext)};
    };
    const auto [enc, ciphertext] = seal(R"({"bodyBase64":"aGk=","receivedAt":2000,"headers":{"x":"y"}})");
    const json message = {
        {"type", "frame"},
        {"id", "f"},
        {"endpointId", "e"},
        {"bodyBase64", "b3V0ZXI="},
        {"query", "outer"},
        {"sealed",
         {{"enc", enc.toBase64().toStdString()}, {"ciphertext", ciphertext.toBase64().toStdString()}}}};
    const auto sealed = std::get<RelayWire::SealedFrame>(RelayWire::decodeFrameMessage(message, now));
    EXPECT_EQ(sealed.encapsulatedKey, enc);
    // The ciphertext comes first here, the reverse of the order in which `seal` returns the pair.
    const QByteArray opened = RelayWire::openSealedFrame(sealed.ciphertext, sealed.encapsulatedKey, device);
    EXPECT_EQ(RelayWire::frameFromSealedPlaintext(sealed, opened, now),
              (RelayFrame{QStringLiteral("f"),
                          QStringLiteral("e"),
                          QDateTime::fromMSecsSinceEpoch(2000, Qt::UTC),
                          std::nullopt,
                          {{QStringLiteral("x"), QStringLiteral("y")}},
                          "hi"}));

    // HPKE mixes the info text into its keys, so one changed letter makes opening fail although
    // the device key is right.
    const auto [otherLabelEnc, otherLabel] = seal("{}", "pennyloft-relax");
    EXPECT_THROW(RelayWire::openSealedFrame(otherLabel, otherLabelEnc, device), crypto::HpkeError);
    // Text that isn't JSON has an error type of its own. JSON of the wrong shape gives RelayError,
    // and `{}` must not fall back to the outer body.
    EXPECT_THROW(RelayWire::frameFromSealedPlaintext(sealed, "not json", now), RelayJsonError);
    EXPECT_THROW(RelayWire::frameFromSealedPlaintext(sealed, "[1]", now), RelayError);
    EXPECT_THROW(RelayWire::frameFromSealedPlaintext(sealed, "{}", now), RelayError);
}

TEST(RelayWire, AcknowledgementHoldsExactlyTypeAndID) {
    // The quotes in the id would break a message joined together without escaping. Comparing whole
    // objects also catches any extra field.
    const json ack = json::parse(RelayWire::acknowledgement(QStringLiteral("frm-\"7\"")).toStdString());
    EXPECT_EQ(ack, (json{{"type", "ack"}, {"id", "frm-\"7\""}}));
}

} // namespace
