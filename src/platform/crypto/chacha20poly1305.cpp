/*
 * Seals and opens messages with ChaCha20-Poly1305 through OpenSSL's EVP interface. Both directions
 * check the key and nonce sizes, then let start() set up a context and feed it the associated
 * data, which has to go in before any text. They run the text through that context and finish it:
 * sealing reads the tag out afterwards, opening hands the expected tag in beforehand. OpenSSL
 * failures throw, while a tag that does not match gives an empty optional.
 */
#include "platform/crypto/chacha20poly1305.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace crypto::chacha20poly1305 {

namespace {

using CipherContext = OpenSslHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}
unsigned char* bytes(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}

// OpenSSL gets bare pointers and reads 32 and 12 bytes whatever the views hold, so wrong sizes
// have to stop here.
void checkSizes(QByteArrayView key, QByteArrayView nonce) {
    if (key.size() != keySize || nonce.size() != nonceSize)
        throw std::invalid_argument("ChaCha20-Poly1305 needs a 32-byte key and a 12-byte nonce");
}

// Fetched once for the process: the built-in EVP_chacha20_poly1305() makes every start look the cipher up
// by name again.
const EVP_CIPHER* cipher() {
    static const OpenSslHandle<EVP_CIPHER, EVP_CIPHER_free> fetched(
        EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr));
    return fetched.get();
}

CipherContext start(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, bool encrypt) {
    CipherContext context(EVP_CIPHER_CTX_new());
    int unused = 0;
    // A null output pointer marks the bytes as associated data, authenticated but not encrypted.
    // Skipping empty data gives the same tag as authenticating zero bytes.
    if (!context || !cipher() ||
        EVP_CipherInit_ex2(context.get(), cipher(), bytes(key), bytes(nonce), encrypt ? 1 : 0, nullptr) !=
            1 ||
        (!aad.isEmpty() &&
         EVP_CipherUpdate(context.get(), nullptr, &unused, bytes(aad), static_cast<int>(aad.size())) != 1))
        throw std::runtime_error("ChaCha20-Poly1305 could not start");
    return context;
}

} // namespace

QByteArray seal(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plaintext) {
    checkSizes(key, nonce);
    const CipherContext context = start(key, nonce, aad, true);
    // A stream cipher keeps the text's length, so only the tag is added: 100 bytes of plaintext
    // give 116.
    QByteArray sealed(plaintext.size() + tagSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The tag exists only after the final step, so these calls must keep their order.
    if (EVP_CipherUpdate(context.get(), bytes(sealed), &written, bytes(plaintext),
                         static_cast<int>(plaintext.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), bytes(sealed) + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, tagSize,
                            bytes(sealed) + plaintext.size()) != 1)
        throw std::runtime_error("ChaCha20-Poly1305 sealing failed");
    return sealed;
}

std::optional<QByteArray> open(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad,
                               QByteArrayView sealed) {
    checkSizes(key, nonce);
    // Keeps the length below from going negative. Exactly 16 bytes pass, as a sealed empty message
    // is nothing but its tag.
    if (sealed.size() < tagSize)
        return std::nullopt;
    const qsizetype length = sealed.size() - tagSize;
    const CipherContext context = start(key, nonce, aad, false);
    QByteArray plaintext(length, Qt::Uninitialized);
    // The tag is only read, but OpenSSL's control call takes a mutable pointer.
    void* tag = const_cast<char*>(sealed.data() + length);
    int written = 0;
    int finalWritten = 0;
    // The plaintext written here is not yet authenticated; it is returned only once the final step
    // has accepted the tag set here.
    if (EVP_CipherUpdate(context.get(), bytes(plaintext), &written, bytes(sealed),
                         static_cast<int>(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, tagSize, tag) != 1)
        throw std::runtime_error("ChaCha20-Poly1305 opening failed");
    // The final step compares the tag in constant time and fails when it does not match.
    if (EVP_CipherFinal_ex(context.get(), bytes(plaintext) + written, &finalWritten) != 1)
        return std::nullopt;
    return plaintext;
}

} // namespace crypto::chacha20poly1305
