/*
 * Makes a certificate authority and a server certificate with OpenSSL and hands them to Qt as PEM.
 * The constructor creates both keys, signs the authority with its own key and the server
 * certificate with the authority's, then imports the results. shared() builds the pair once per
 * process; a server takes serverConfiguration(), and the client side needs trustInThisProcess()
 * for verification to succeed.
 */
#include "support/testcertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace {

// These deleters let unique_ptr free the OpenSSL objects even when check() throws halfway.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(what);
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "test certificate extension");
    // Stores a copy, so the extension made here must still be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Signed by the issuer, or by itself when there is none.
Certificate makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                            EVP_PKEY* issuerKey) {
    Certificate certificate(X509_new());
    X509* c = certificate.get();
    // Version numbers count from zero, so 2 means X.509 v3, which extensions need.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Offsets are seconds from now: valid from an hour ago until 24 hours ahead, so a clock
    // slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(c), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));
    // Derived from the public key set above. The authority must carry it before the server
    // certificate can point to it by keyid.
    addExtension(c, signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(c, signer, NID_authority_key_identifier, "keyid");
        addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(c, signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host they connected to against these names, so a server reached by
        // another address fails verification.
        addExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    } else {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    check(X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "test certificate signature");
    return certificate;
}

QByteArray pem(X509* certificate) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), certificate) == 1, "test certificate PEM");
    char* data = nullptr;
    // The data belongs to the BIO, so QByteArray copies it before the BIO is freed on return.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, length);
}

QByteArray pem(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // No cipher or passphrase is given, so the key is written unencrypted and QSslKey can read it
    // without one.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "test key PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, length);
}

} // namespace

const TestCertificate& TestCertificate::shared() {
    static const TestCertificate certificate;
    return certificate;
}

TestCertificate::TestCertificate() {
    const Key authorityKey(EVP_EC_gen("P-256"));
    const Key serverKey(EVP_EC_gen("P-256"));
    check(authorityKey && serverKey, "test key generation");
    const Certificate authority =
        makeCertificate(authorityKey.get(), "Pennyloft test authority", 1, nullptr, nullptr);
    const Certificate server =
        makeCertificate(serverKey.get(), "127.0.0.1", 2, authority.get(), authorityKey.get());
    m_authority = QSslCertificate(pem(authority.get()));
    m_certificate = QSslCertificate(pem(server.get()));
    m_key = QSslKey(pem(serverKey.get()), QSsl::Ec);
    // Qt turns PEM it cannot read into a null object rather than an error, so a failed import
    // shows up only here.
    check(!m_authority.isNull() && !m_certificate.isNull() && !m_key.isNull(), "test certificate import");
}

QSslConfiguration TestCertificate::serverConfiguration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The server's own certificate comes first, followed by its issuer.
    configuration.setLocalCertificateChain({m_certificate, m_authority});
    configuration.setPrivateKey(m_key);
    return configuration;
}

void TestCertificate::trustInThisProcess() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Repeated calls add the authority once.
    if (configuration.caCertificates().contains(m_authority))
        return;
    // This changes a copy, which takes effect when set as the default again. Configurations taken
    // from the default earlier do not gain the authority.
    configuration.addCaCertificate(m_authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
}
