/*
 * Turns the bytes of the relay's stream into frames, and frame ids into acknowledgements.
 * parseStreamMessage sorts a message first; a frame's object then goes to decodeFrameMessage,
 * which yields either a finished frame or a sealed one. A sealed one needs two more steps,
 * openSealedFrame and then frameFromSealedPlaintext, which ends in the same plainFrame as an open
 * delivery. Ids, body and sealed parts are strict and throw, while the time, query and headers
 * fall back to a default.
 */
#include "core/relay/relaywire.h"

#include "core/relay/relayerror.h"
#include "core/relay/relayjsonerror.h"
#include "platform/buildinfo.h"
#include "platform/crypto/hpke.h"
#include "platform/jsonreader.h"
#include "platform/qtjson.h"

#include <QWebSocket>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace RelayWire {

namespace {

using nlohmann::json;

const json* member(const json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

QString requiredText(const json& object, const char* name) {
    const json* value = member(object, name);
    if (!value || !value->is_string())
        throw RelayError::badResponse();
    return value->get<QString>();
}

// For each place in a group of four base64 characters, every character's six bits already shifted into
// place; a character outside the standard alphabet ("=" included) sets the top bit instead, so one test per
// group finds it.
constexpr std::uint32_t notBase64 = 0x80000000;
// The shifts are 18, 12, 6 and 0 by place, so OR-ing four entries gives the group's 24 bits at
// once and leaves the top bit free as the error mark.
constexpr std::array<std::array<std::uint32_t, 256>, 4> base64Bits = [] {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    const std::string_view alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    for (size_t place = 0; place < 4; ++place) {
        tables[place].fill(notBase64);
        for (size_t value = 0; value < alphabet.size(); ++value)
            tables[place][static_cast<unsigned char>(alphabet[value])] = static_cast<std::uint32_t>(value)
                                                                         << (18 - 6 * place);
    }
    return tables;
}();

// Standard base64 with padding and nothing else: no whitespace, no stray characters, no missing "=". Checked
// while decoding, in one pass over a frame-sized body.
QByteArray strictBase64(const json* value) {
    if (!value || !value->is_string())
        throw RelayError::badResponse();
    const std::string& text = value->get_ref<const std::string&>();
    const size_t length = text.size();
    if (length % 4 != 0)
        throw RelayError::badResponse();
    // Counts at most two trailing "="; a third fails the alphabet test below. The test for length
    // 0 keeps the indexing inside the text.
    const size_t padding =
        length == 0 ? 0 : (text[length - 1] == '=') + (text[length - 1] == '=' && text[length - 2] == '=');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto bits = [in](size_t index, size_t place) { return base64Bits[place][in[index + place]]; };
    QByteArray decoded(static_cast<qsizetype>(length / 4 * 3 - padding), Qt::Uninitialized);
    char* out = decoded.data();
    // A padded last group is left to the code after the loop. An "=" in an earlier group is met
    // inside the loop, where the table marks it as an error.
    const size_t unpadded = padding == 0 ? length : length - 4;
    size_t i = 0;
    for (; i < unpadded; i += 4) {
        const std::uint32_t group = bits(i, 0) | bits(i, 1) | bits(i, 2) | bits(i, 3);
        if (group & notBase64)
            throw RelayError::badResponse();
        out[0] = static_cast<char>(group >> 16);
        out[1] = static_cast<char>(group >> 8);
        out[2] = static_cast<char>(group);
        out += 3;
    }
    if (padding > 0) {
        // `i` now stands at the padded group. "TWE=" gives 19 << 18 | 22 << 12 | 4 << 6 =
        // 0x4D6100, whose upper two bytes are "Ma". The counted "=" is not looked up, as its mark
        // would refuse the group.
        const std::uint32_t group = bits(i, 0) | bits(i, 1) | (padding == 1 ? bits(i, 2) : 0);
        if (group & notBase64)
            throw RelayError::badResponse();
        out[0] = static_cast<char>(group >> 16);
        if (padding == 1)
            out[1] = static_cast<char>(group >> 8);
    }
    return decoded;
}

QDateTime receivedAt(const json* value, const QDateTime& now) {
    if (!value || !value->is_number())
        return now;
    const double milliseconds = value->get<double>();
    // Beyond ±2^53 ms (285,000 years) the number is no time at all; take it as absent.
    constexpr double limit = 9007199254740992.0;
    // Tested before rounding, because llround has no defined result for a value its return type
    // cannot hold.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > limit)
        return now;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(milliseconds)), Qt::UTC);
}

QMap<QString, QString> headers(const json* value) {
    QMap<QString, QString> result;
    if (!value || !value->is_object())
        return result;
    for (const auto& [name, text] : value->items()) {
        // One value that is not text also drops the headers gathered so far, so a frame gets the
        // full set or none.
        if (!text.is_string())
            return {};
        result.insert(QString::fromStdString(name), text.get<QString>());
    }
    return result;
}

RelayFrame plainFrame(QString id, QString endpointID, const json& members, const QDateTime& now) {
    RelayFrame frame;
    frame.id = std::move(id);
    frame.endpointID = std::move(endpointID);
    frame.body = strictBase64(member(members, "bodyBase64"));
    frame.receivedAt = receivedAt(member(members, "receivedAt"), now);
    if (const json* query = member(members, "query"); query && query->is_string())
        frame.query = query->get<QString>();
    frame.headers = headers(member(members, "headers"));
    return frame;
}

} // namespace

void limitIncomingSize(QWebSocket& socket) {
    socket.setMaxAllowedIncomingMessageSize(maxMessageSize);
    socket.setMaxAllowedIncomingFrameSize(maxMessageSize);
}

StreamMessage parseStreamMessage(QByteArrayView bytes) {
    // Comes before the parse, so an oversized message costs no parsing.
    if (bytes.size() > maxMessageSize)
        return {};
    std::optional<json> parsed = JsonReader::parse(bytes);
    if (!parsed || !parsed->is_object())
        return {};
    json& object = *parsed;
    const json* type = member(object, "type");
    if (!type || !type->is_string())
        return {};
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "hello")
        return {StreamMessage::Kind::hello, {}};
    if (name == "frame")
        return {StreamMessage::Kind::frame, std::move(object)};
    return {};
}

std::variant<RelayFrame, SealedFrame> decodeFrameMessage(const json& message, const QDateTime& now) {
    QString id = requiredText(message, "id");
    QString endpointID = requiredText(message, "endpointId");
    // An object under "sealed" decides, whatever other members there are. Null or any other type
    // counts as an open delivery, which then needs "bodyBase64".
    if (const json* sealed = member(message, "sealed"); sealed && sealed->is_object()) {
        QByteArray encapsulatedKey = strictBase64(member(*sealed, "enc"));
        QByteArray ciphertext = strictBase64(member(*sealed, "ciphertext"));
        return SealedFrame{std::move(id), std::move(endpointID), std::move(encapsulatedKey),
                           std::move(ciphertext)};
    }
    return plainFrame(std::move(id), std::move(endpointID), message, now);
}

RelayFrame frameFromSealedPlaintext(const SealedFrame& sealed, QByteArrayView plaintext,
                                    const QDateTime& now) {
    const std::optional<json> members = JsonReader::parse(plaintext);
    if (!members)
        throw RelayJsonError();
    if (!members->is_object())
        throw RelayError::badResponse();
    // Id and endpoint are those of the outer message; members with these names inside the
    // plaintext have no effect.
    return plainFrame(sealed.id, sealed.endpointID, *members, now);
}

QByteArray openSealedFrame(QByteArrayView ciphertext, QByteArrayView encapsulatedKey,
                           const crypto::X25519PrivateKey& deviceKey) {
    // The size less one leaves out the terminating NUL, which would otherwise enter the HPKE key
    // schedule and give a different key. The label has to stay an array, since sizeof a pointer
    // would not measure the text.
    const QByteArrayView info(BuildInfo::relayHpkeInfo, sizeof(BuildInfo::relayHpkeInfo) - 1);
    return crypto::HpkeContext::setupBaseRecipient(encapsulatedKey, deviceKey, info).open({}, ciphertext);
}

QString acknowledgement(const QString& frameID) {
    // Each inner list is a pair that begins with a text, which nlohmann turns into an object
    // rather than an array. dump() escapes quotes in the id.
    return QString::fromStdString(json{{"type", "ack"}, {"id", frameID}}.dump());
}

} // namespace RelayWire
