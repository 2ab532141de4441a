/*
 * Builds one HPKE-sealed relay frame in memory, so a benchmark can open it with the matching
 * private key. The constructor seals the JSON members to the public half of deviceKey, keeps the
 * raw key and ciphertext, and puts the same two in base64 into message, so both forms describe one
 * frame.
 */
#pragma once

#include "platform/buildinfo.h"
#include "platform/crypto/hpke.h"
#include "platform/crypto/x25519.h"

#include <QByteArray>
#include <nlohmann/json.hpp>

// A sealed frame as the relay sends it, with a 4 KiB webhook body.
struct SealedFrameFixture {
    crypto::X25519PrivateKey deviceKey = crypto::X25519PrivateKey::generate();
    nlohmann::json message;
    QByteArray encapsulatedKey;
    QByteArray ciphertext;

    SealedFrameFixture() {
        // Base64 turns the 4096 bytes into 5464 characters, so the sealed plaintext is larger than
        // the body.
        const nlohmann::json members = {{"bodyBase64", QByteArray(4096, 'w').toBase64().toStdString()},
                                        {"receivedAt", 1700000000000},
                                        {"headers", {{"stripe-signature", "t=1,v1=00"}}}};
        const QByteArray info(BuildInfo::relayHpkeInfo, sizeof(BuildInfo::relayHpkeInfo) - 1);
        crypto::HpkeContext::Sender sender =
            crypto::HpkeContext::setupBaseSender(deviceKey.publicKeyRawRepresentation(), info);
        encapsulatedKey = sender.encapsulatedKey;
        ciphertext = sender.context.seal({}, QByteArray::fromStdString(members.dump()));
        message = {{"type", "frame"},
                   {"id", "frm-1"},
                   {"endpointId", "ep-1"},
                   {"sealed",
                    {{"enc", sender.encapsulatedKey.toBase64().toStdString()},
                     {"ciphertext", ciphertext.toBase64().toStdString()}}}};
    }
};
