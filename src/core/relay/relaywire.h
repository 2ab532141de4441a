#pragma once

#include "core/relay/relayframe.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include <variant>

class QWebSocket;

namespace crypto {
class X25519PrivateKey;
}

// The stream's wire format as the client sees it: what a message from the relay asks for, how a frame's
// members are read, how a sealed frame is opened and what an acknowledgement looks like.
namespace RelayWire {

// Larger messages are refused by the socket and ignored if they arrive some other way.
inline constexpr qint64 maxMessageSize = 8 * 1024 * 1024;

// Caps what the socket accepts in one message and in one WebSocket frame.
void limitIncomingSize(QWebSocket& socket);

struct StreamMessage {
    enum class Kind { ignored, hello, frame };
    Kind kind = Kind::ignored;
    // The whole message object when it is a frame.
    nlohmann::json object;
};

// Never throws: anything that is not a JSON object with a text "type" of "hello" or "frame" is ignored.
StreamMessage parseStreamMessage(QByteArrayView bytes);

// A frame whose delivery is sealed to the device key: its members come from the opened plaintext.
struct SealedFrame {
    QString id;
    QString endpointID;
    QByteArray encapsulatedKey;
    QByteArray ciphertext;
};

// Reads a frame message. Throws RelayError::badResponse for a missing member, a member of the wrong JSON
// type or bad base64. `now` stands in for a missing or unusable "receivedAt".
std::variant<RelayFrame, SealedFrame> decodeFrameMessage(const nlohmann::json& message, const QDateTime& now);

// The frame held by a sealed frame's plaintext. Throws RelayJsonError when the plaintext is not JSON and
// RelayError::badResponse when it is not an object with the members a frame needs.
RelayFrame frameFromSealedPlaintext(const SealedFrame& sealed, QByteArrayView plaintext,
                                    const QDateTime& now);

// HPKE-opens a sealed frame with the device key and the relay's protocol label; throws crypto::HpkeError.
QByteArray openSealedFrame(QByteArrayView ciphertext, QByteArrayView encapsulatedKey,
                           const crypto::X25519PrivateKey& deviceKey);

// The text of the acknowledgement of one frame: {"id": …, "type": "ack"}.
QString acknowledgement(const QString& frameID);

} // namespace RelayWire
