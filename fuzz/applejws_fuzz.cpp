#include "platform/userfacingerror.h"
#include "providers/appstore/applejwsverifier.h"
#include "support/testapplechain.h"

#include <cstddef>
#include <cstdint>

// The verifier on raw JWS text (first byte even), or on a header and payload the target signs with a test
// chain the verifier trusts (first byte odd: header JSON, a newline, then the payload bytes), so that the
// header, the chain and the payload are read past the signature.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const TestAppleChain& chain = TestAppleChain::shared();
    static const AppleJWSVerifier verifier(chain.rootDER());
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QString jws;
    if (data[0] & 1) {
        const qsizetype newline = input.indexOf('\n');
        const QByteArray headerBytes = newline < 0 ? QByteArray() : input.first(newline);
        const QByteArray payload = newline < 0 ? input : input.sliced(newline + 1);
        nlohmann::json header = nlohmann::json::parse(headerBytes.begin(), headerBytes.end(), nullptr, false);
        if (header.is_discarded())
            header = chain.header();
        jws = chain.sign(header, payload);
    } else {
        jws = QString::fromUtf8(input);
    }
    try {
        verifier.verify(jws);
    } catch (const UserFacingError&) {
    }
    return 0;
}
