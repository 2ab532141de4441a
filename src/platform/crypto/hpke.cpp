/*
 * Sets up both ends of an HPKE base-mode exchange and encrypts messages in order. Each setup call
 * makes a Diffie-Hellman result from the X25519 keys, binds it to both public keys through
 * kemSharedSecret() and passes the shared secret to the constructor, which derives the key and
 * base nonce. seal() and open() combine that nonce with a sequence number that moves on after each
 * success, so the two ends must process the same messages in the same order.
 */
#include "platform/crypto/hpke.h"

#include "platform/crypto/chacha20poly1305.h"
#include "platform/crypto/hkdf.h"

#include <limits>
#include <optional>

namespace crypto {

namespace {

// RFC 9180 identifiers: DHKEM(X25519, HKDF-SHA256) = 0x0020, HKDF-SHA256 = 0x0001, ChaCha20Poly1305 = 0x0003.
const QByteArray kemSuiteID = QByteArrayLiteral("KEM\x00\x20");
// QByteArrayLiteral takes its length from the literal's array size, so the zero bytes inside are
// kept.
const QByteArray hpkeSuiteID = QByteArrayLiteral("HPKE\x00\x20\x00\x01\x00\x03");
const QByteArray version = QByteArrayLiteral("HPKE-v1");
constexpr char modeBase = 0x00;
constexpr qsizetype secretSize = 32;

// The version, suite and label in front of the input keep results for different purposes apart,
// even when they come from the same secret.
QByteArray labeledExtract(const QByteArray& suiteID, QByteArrayView salt, QByteArrayView label,
                          QByteArrayView inputKeyMaterial) {
    QByteArray labeledInput;
    labeledInput.reserve(version.size() + suiteID.size() + label.size() + inputKeyMaterial.size());
    labeledInput.append(version).append(suiteID).append(label).append(inputKeyMaterial);
    return hkdfSha256Extract(salt, labeledInput);
}

QByteArray labeledExpand(const QByteArray& suiteID, QByteArrayView pseudorandomKey, QByteArrayView label,
                         QByteArrayView info, qsizetype length) {
    QByteArray labeledInfo;
    labeledInfo.reserve(2 + version.size() + suiteID.size() + label.size() + info.size());
    // The length goes in as two big-endian bytes, so 32 becomes 0x00 0x20. Being part of the
    // input, another length gives unrelated output, not a longer or shorter cut of the same bytes.
    labeledInfo.append(static_cast<char>((length >> 8) & 0xff)).append(static_cast<char>(length & 0xff));
    labeledInfo.append(version).append(suiteID).append(label).append(info);
    return hkdfSha256Expand(pseudorandomKey, labeledInfo, length);
}

// ExtractAndExpand of the DHKEM: the KEM's shared secret from the Diffie-Hellman output.
QByteArray kemSharedSecret(QByteArrayView dh, QByteArrayView kemContext) {
    const QByteArray eaePrk = labeledExtract(kemSuiteID, {}, "eae_prk", dh);
    return labeledExpand(kemSuiteID, eaePrk, "shared_secret", kemContext, secretSize);
}

// The key schedule context depends only on the info, which the relay keeps fixed: this thread keeps the last
// one it made.
const QByteArray& scheduleContextFor(QByteArrayView info) {
    // Base mode has no pre-shared key, so this hash is the same for every context.
    static const QByteArray pskIDHash = labeledExtract(hpkeSuiteID, {}, "psk_id_hash", {});
    thread_local QByteArray lastInfo;
    thread_local QByteArray lastContext;
    // A finished context has 1 + 32 + 32 = 65 bytes, so an empty one can only mean the first call
    // on this thread, even when the info is empty too.
    if (lastContext.isEmpty() || info != lastInfo) {
        lastContext =
            QByteArray(1, modeBase) + pskIDHash + labeledExtract(hpkeSuiteID, {}, "info_hash", info);
        lastInfo = info.toByteArray();
    }
    // This refers to the thread's cache, which the next call with another info overwrites, so
    // callers must not hold on to it.
    return lastContext;
}

} // namespace

HpkeError::HpkeError()
    : TypedError(QStringLiteral("The sealed data could not be opened.")) {}

HpkeContext::HpkeContext(QByteArray sharedSecret, QByteArrayView info)
    : m_sharedSecret(std::move(sharedSecret)) {
    const QByteArray& keyScheduleContext = scheduleContextFor(info);
    // The shared secret serves as the salt, and the input is empty for lack of a pre-shared key.
    // It is read from the member because the parameter has been moved from.
    const QByteArray secret = labeledExtract(hpkeSuiteID, m_sharedSecret, "secret", {});
    m_key = labeledExpand(hpkeSuiteID, secret, "key", keyScheduleContext, chacha20poly1305::keySize);
    m_baseNonce =
        labeledExpand(hpkeSuiteID, secret, "base_nonce", keyScheduleContext, chacha20poly1305::nonceSize);
}

HpkeContext::Sender HpkeContext::setupBaseSender(QByteArrayView recipientPublicKey, QByteArrayView info) {
    return setupBaseSender(recipientPublicKey, info, X25519PrivateKey::generate());
}

HpkeContext::Sender HpkeContext::setupBaseSender(QByteArrayView recipientPublicKey, QByteArrayView info,
                                                 const X25519PrivateKey& ephemeral) {
    // An X25519Error thrown here reaches the caller as it is, whereas setupBaseRecipient() turns
    // it into HpkeError.
    const QByteArray dh = ephemeral.sharedSecret(recipientPublicKey);
    const QByteArray& encapsulatedKey = ephemeral.publicKeyRawRepresentation();
    // The encapsulated key comes first, as in setupBaseRecipient(); another order on one side
    // would give the two ends different secrets.
    const QByteArray kemContext = encapsulatedKey + recipientPublicKey.toByteArray();
    return {encapsulatedKey, HpkeContext(kemSharedSecret(dh, kemContext), info)};
}

HpkeContext HpkeContext::setupBaseRecipient(QByteArrayView encapsulatedKey, const X25519PrivateKey& recipient,
                                            QByteArrayView info) {
    std::optional<QByteArray> dh;
    try {
        dh = recipient.sharedSecret(encapsulatedKey);
    } catch (const X25519Error&) {
        throw HpkeError();
    }
    const QByteArray kemContext = encapsulatedKey.toByteArray() + recipient.publicKeyRawRepresentation();
    return HpkeContext(kemSharedSecret(*dh, kemContext), info);
}

QByteArray HpkeContext::currentNonce() const {
    QByteArray nonce = m_baseNonce;
    // XORs the sequence number, big-endian, into the last 8 of the 12 bytes. Number 258 (0x0102)
    // changes the last byte by 0x02 and the one before it by 0x01; number 0 leaves the base nonce
    // as it is.
    for (int i = 0; i < 8; ++i) {
        char& byte = nonce[nonce.size() - 1 - i];
        byte = static_cast<char>(byte ^ ((m_sequence >> (8 * i)) & 0xff));
    }
    return nonce;
}

void HpkeContext::advance() {
    // RFC 9180 forbids reusing a nonce once the sequence number would wrap.
    if (m_sequence == std::numeric_limits<quint64>::max())
        throw HpkeError();
    ++m_sequence;
}

QByteArray HpkeContext::seal(QByteArrayView aad, QByteArrayView plaintext) {
    QByteArray sealed = chacha20poly1305::seal(m_key, currentNonce(), aad, plaintext);
    // At the highest sequence number this throws and the sealed bytes are dropped, so no message
    // goes out under it.
    advance();
    return sealed;
}

QByteArray HpkeContext::open(QByteArrayView aad, QByteArrayView ciphertext) {
    std::optional<QByteArray> plaintext = chacha20poly1305::open(m_key, currentNonce(), aad, ciphertext);
    // A failed open leaves the sequence number alone, so the genuine message for this position can
    // still be opened afterwards.
    if (!plaintext)
        throw HpkeError();
    advance();
    return std::move(*plaintext);
}

} // namespace crypto
