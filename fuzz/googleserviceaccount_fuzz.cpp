/*
 * Feeds arbitrary bytes to the reading of a Google service-account key and, where that succeeds,
 * to the signing of an assertion with it. UserFacingError is the expected refusal; another
 * exception would escape and be reported by libFuzzer as a crash.
 */
#include "platform/userfacingerror.h"
#include "providers/googleplay/googleserviceaccount.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <cstddef>
#include <cstdint>

// A service-account key file as the user picks it (first byte 0), its private key as PEM text inside an
// otherwise good file (1), or PKCS #8 DER (2).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    static const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    try {
        // The remainder gives each byte value a case: 7 takes the PEM path.
        switch (data[0] % 3) {
        case 0:
            GoogleServiceAccount(QString::fromUtf8(input))
                .signedAssertion(GoogleServiceAccount::androidPublisherScope(), date);
            break;
        case 1: {
            const nlohmann::json file = {{"type", "service_account"},
                                         {"client_email", "fuzz@example.iam.gserviceaccount.com"},
                                         {"private_key", input.toStdString()}};
            // The input may not be UTF-8, on which dump would throw by default; replace writes
            // U+FFFD instead.
            GoogleServiceAccount(
                QString::fromStdString(file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
                .signedAssertion(GoogleServiceAccount::androidPublisherScope(), date);
            break;
        }
        default:
            unwrapPKCS8(input);
            break;
        }
    } catch (const UserFacingError&) {
    }
    return 0;
}
