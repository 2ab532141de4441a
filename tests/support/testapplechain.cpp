/*
 * Builds a three-certificate chain in memory with OpenSSL and signs JWS with its leaf key. The
 * constructor makes the keys, then the certificates from the root down, as each needs its issuer's
 * certificate and key, and keeps their DER bytes. header() puts those bytes into a JWS header;
 * sign() joins header and payload, signs them and turns OpenSSL's DER signature into the raw form
 * JWS uses. Failures caught by require() throw std::runtime_error.
 */
#include "support/testapplechain.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

using crypto::OpenSslHandle;
using Key = OpenSslHandle<EVP_PKEY, EVP_PKEY_free>;
using Certificate = OpenSslHandle<X509, X509_free>;

void require(bool condition, const char* what) {
    if (!condition)
        throw std::runtime_error(std::string("test chain: ") + what);
}

Key generateKey(const char* curve) {
    Key key{EVP_EC_gen(curve)};
    require(key != nullptr, "key generation");
    return key;
}

// The context lets OpenSSL work values out from the certificates: "hash" reads the subject's
// public key, "keyid" the issuer's key identifier. X509_add_ext stores a copy, so the handle still
// frees its own extension.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    OpenSslHandle<X509_EXTENSION, X509_EXTENSION_free> extension{
        X509V3_EXT_conf_nid(nullptr, &context, nid, value)};
    require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

// Apple's markers are private extensions whose value is an ASN.1 NULL.
void addMarker(X509* certificate, const char* dottedOID) {
    // The 1 accepts only dotted numbers, not OpenSSL's names for objects.
    OpenSslHandle<ASN1_OBJECT, ASN1_OBJECT_free> object{OBJ_txt2obj(dottedOID, 1)};
    OpenSslHandle<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free> value{ASN1_OCTET_STRING_new()};
    const unsigned char null[] = {0x05, 0x00};
    require(object && value && ASN1_OCTET_STRING_set(value.get(), null, sizeof null) == 1, "marker value");
    // The 0 makes the extension non-critical, so a verifier that does not know the OID need not
    // reject the certificate.
    OpenSslHandle<X509_EXTENSION, X509_EXTENSION_free> extension{
        X509_EXTENSION_create_by_OBJ(nullptr, object.get(), 0, value.get())};
    require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "marker");
}

// Borrowed pointers that must outlive the makeCertificate call. A self-signed certificate still
// needs its key here, because X509_sign uses issuer.key in both cases.
struct Issuer {
    X509* certificate; // null for a self-signed certificate
    EVP_PKEY* key;
};

// Fills in every field and extension before signing at the end: the signature covers them all, so
// a later change would invalidate it.
Certificate makeCertificate(const char* commonName, EVP_PKEY* subjectKey, const Issuer& issuer, long serial,
                            const QDateTime& notBefore, const QDateTime& notAfter, bool isCA,
                            const char* markerOID) {
    Certificate certificate{X509_new()};
    require(certificate != nullptr, "certificate");
    X509* raw = certificate.get();
    X509_set_version(raw, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(raw), serial);
    X509_NAME* name = X509_get_subject_name(raw);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test Apple"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name must be filled in before it
    // is copied as the issuer name.
    X509* issuerCertificate = issuer.certificate ? issuer.certificate : raw;
    X509_set_issuer_name(raw, X509_get_subject_name(issuerCertificate));
    require(ASN1_TIME_set(X509_getm_notBefore(raw), notBefore.toSecsSinceEpoch()) &&
                ASN1_TIME_set(X509_getm_notAfter(raw), notAfter.toSecsSinceEpoch()),
            "validity");
    X509_set_pubkey(raw, subjectKey);
    addExtension(raw, issuerCertificate, NID_basic_constraints,
                 isCA ? "critical,CA:TRUE" : "critical,CA:FALSE");
    addExtension(raw, issuerCertificate, NID_key_usage,
                 isCA ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    // Hashes the public key, so X509_set_pubkey has to come first. A certificate signed by this
    // one copies the identifier as its authority key identifier.
    addExtension(raw, issuerCertificate, NID_subject_key_identifier, "hash");
    if (issuer.certificate)
        addExtension(raw, issuerCertificate, NID_authority_key_identifier, "keyid:always");
    if (markerOID)
        addMarker(raw, markerOID);
    require(X509_sign(raw, issuer.key, EVP_sha384()) > 0, "signing certificate");
    return certificate;
}

QByteArray der(X509* certificate) {
    // Without a buffer the call only measures. The second call moves the pointer it is given past
    // the bytes written, so it gets one of its own.
    const int length = i2d_X509(certificate, nullptr);
    require(length > 0, "encoding certificate");
    QByteArray bytes(length, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    i2d_X509(certificate, &out);
    return bytes;
}

} // namespace

// Of the private keys only the leaf's is kept, as sign() needs it; the root and intermediate keys
// are freed when the constructor ends.
struct TestAppleChain::Keys {
    Key leafKey;
    QByteArray root;
    QByteArray intermediate;
    QByteArray leaf;
};

TestAppleChain::TestAppleChain()
    : TestAppleChain(Options{}) {}

TestAppleChain::TestAppleChain(const Options& options)
    : m_keys(std::make_unique<Keys>()) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Key rootKey = generateKey("P-384");
    const Key intermediateKey = generateKey("P-384");
    m_keys->leafKey = generateKey(options.leafCurve);

    // The CA validity periods nest: 10 years back to 20 ahead for the root, 5 back to 10 ahead for
    // the intermediate. The leaf takes its dates from the options, so a test can make it expired
    // or not yet valid.
    const Certificate root = makeCertificate("Test Root CA", rootKey.get(), {nullptr, rootKey.get()}, 1,
                                             now.addYears(-10), now.addYears(20), true, nullptr);
    const Certificate intermediate = makeCertificate(
        "Test Intermediate CA", intermediateKey.get(), {root.get(), rootKey.get()}, 2, now.addYears(-5),
        now.addYears(10), true, options.intermediateMarker ? "1.2.840.113635.100.6.2.1" : nullptr);
    const Certificate leaf =
        makeCertificate("Test Leaf", m_keys->leafKey.get(), {intermediate.get(), intermediateKey.get()}, 3,
                        options.leafNotBefore, options.leafNotAfter, false,
                        options.leafMarker ? "1.2.840.113635.100.6.11.1" : nullptr);
    m_keys->root = der(root.get());
    m_keys->intermediate = der(intermediate.get());
    m_keys->leaf = der(leaf.get());
}

const TestAppleChain& TestAppleChain::shared() {
    // Built on the first call and shared until the process exits.
    static const TestAppleChain chain;
    return chain;
}

// Defined here, where Keys is complete, because unique_ptr has to delete it. A moved-from chain
// holds no keys, so it may only be assigned to or destroyed.
TestAppleChain::~TestAppleChain() = default;
TestAppleChain::TestAppleChain(TestAppleChain&&) noexcept = default;
TestAppleChain& TestAppleChain::operator=(TestAppleChain&&) noexcept = default;

const QByteArray& TestAppleChain::rootDER() const {
    return m_keys->root;
}

const QByteArray& TestAppleChain::intermediateDER() const {
    return m_keys->intermediate;
}

const QByteArray& TestAppleChain::leafDER() const {
    return m_keys->leaf;
}

nlohmann::json TestAppleChain::header() const {
    // Three strings in braces become a JSON array, while the outer name and value pairs become an
    // object. The alg stays ES256 whatever curve the leaf has.
    return {{"alg", "ES256"},
            {"x5c",
             {m_keys->leaf.toBase64().toStdString(), m_keys->intermediate.toBase64().toStdString(),
              m_keys->root.toBase64().toStdString()}}};
}

QString TestAppleChain::sign(const nlohmann::json& payload) const {
    return sign(header(), QByteArray::fromStdString(payload.dump()));
}

QString TestAppleChain::sign(const nlohmann::json& header, QByteArrayView payloadBytes) const {
    const QByteArray signingInput =
        base64URL(QByteArray::fromStdString(header.dump())) + '.' + base64URL(payloadBytes);
    OpenSslHandle<EVP_MD_CTX, EVP_MD_CTX_free> context{EVP_MD_CTX_new()};
    size_t length = 0;
    // With no output buffer, EVP_DigestSign reports the largest size the signature can take; the
    // call below sets length to the bytes really written, which may be fewer.
    require(context &&
                EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_keys->leafKey.get()) ==
                    1 &&
                EVP_DigestSign(context.get(), nullptr, &length,
                               reinterpret_cast<const unsigned char*>(signingInput.data()),
                               static_cast<size_t>(signingInput.size())) == 1,
            "sizing signature");
    QByteArray derSignature(static_cast<qsizetype>(length), Qt::Uninitialized);
    require(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(derSignature.data()), &length,
                           reinterpret_cast<const unsigned char*>(signingInput.data()),
                           static_cast<size_t>(signingInput.size())) == 1,
            "signing");
    const auto* cursor = reinterpret_cast<const unsigned char*>(derSignature.data());
    // Decodes only length bytes, not the whole buffer, since the DER form varies in size with r
    // and s.
    OpenSslHandle<ECDSA_SIG, ECDSA_SIG_free> signature{
        d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(length))};
    require(signature != nullptr, "decoding signature");
    // JWS carries r and s as fixed-width big-endian halves; a P-384 leaf gets 48-byte halves.
    const int half = (EVP_PKEY_get_bits(m_keys->leafKey.get()) + 7) / 8;
    // For P-256, (256 + 7) / 8 = 32, so raw holds 64 bytes. BN_bn2binpad pads with leading zeros,
    // so a short r still fills its half and s starts at byte 32.
    QByteArray raw(2 * half, '\0');
    BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), reinterpret_cast<unsigned char*>(raw.data()), half);
    BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), reinterpret_cast<unsigned char*>(raw.data() + half),
                 half);
    return QString::fromLatin1(signingInput + '.' + base64URL(raw));
}

QByteArray TestAppleChain::base64URL(QByteArrayView bytes) {
    return bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
