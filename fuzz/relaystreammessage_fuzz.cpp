#include "core/relay/relaywire.h"
#include "platform/crypto/x25519.h"
#include "platform/userfacingerror.h"

#include <cstddef>
#include <cstdint>

// Every input is one message from the relay. Nothing may crash, hang or leak; refusals are typed errors.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const crypto::X25519PrivateKey deviceKey =
        crypto::X25519PrivateKey::fromRawRepresentation(QByteArray(32, '\x42'));
    static const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const RelayWire::StreamMessage message = RelayWire::parseStreamMessage(bytes);
    if (message.kind == RelayWire::StreamMessage::Kind::frame) {
        try {
            const auto decoded = RelayWire::decodeFrameMessage(message.object, now);
            if (const auto* sealed = std::get_if<RelayWire::SealedFrame>(&decoded)) {
                try {
                    RelayWire::openSealedFrame(sealed->ciphertext, sealed->encapsulatedKey, deviceKey);
                } catch (const UserFacingError&) {
                }
                // What an opened frame would hold goes through the same member rules.
                RelayWire::frameFromSealedPlaintext(*sealed, sealed->ciphertext, now);
            }
        } catch (const UserFacingError&) {
        }
    }
    try {
        RelayWire::frameFromSealedPlaintext({}, bytes, now);
    } catch (const UserFacingError&) {
    }
    return 0;
}
