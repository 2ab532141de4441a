#include "platform/redaction.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Secrets of the shapes the providers hand out; each tail is long enough that a surviving piece is a leak.
constexpr std::array keys = {
    "sk_live_51HfuzzAbCdEfGhIjKlMnOpQrStUv",
    "rk_test_51HfuzzAbCdEfGhIjKlMnOpQrStUv",
    "whsec_MfKQ9r8GKYqrTwjUPD8ILPZIo2LaLaSw+k0Q/Zx1Yy4=",
    "whsec_YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXo=",
    "ws_Zm9vYmFyYmF6cXV4Zm9vYmFyYmF6cXV4+/8=",
    "pdl_ntfset_01h8xyzabcdefghijkmnpqrstv_Zm9vYmFyYmF6cXV4Zm9v",
    "pdl_live_apikey_01h8aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "shpat_0123456789abcdef0123456789abcdef",
    "shpss_0123456789abcdef0123456789abcdef",
    "polar_oat_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789",
    "creem_AbCdEfGhIjKlMnOpQrStUv",
    "sk_AbCdEfGhIjKlMnOpQrStUvWxYz012345",
    "rzp_live_AbCdEfGhIjKlMn",
    "Ab1dEfGh2jKlMn3pQrSt4vWx",
    "eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJmdXp6In0.c2lnbmF0dXJlLWZ1enotZnV6eg",
    "-----BEGIN PRIVATE "
    "KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\nq1w2e3r4t5y6u7i8o9p0\n-----END "
    "PRIVATE KEY-----",
};

constexpr std::array<std::array<const char*, 2>, 6> contexts = {{
    {"", ""},
    {"{\"secret\":\"", "\"}"},
    {"Authorization: Bearer%20", ""},
    {"GET https://api.example.com/v1?key=", "&x=1"},
    {"key ", "\n"},
    {"\"private_key\": \"", "\",\n"},
}};

// The last characters of each line of the key: none may stay in the redacted text.
QStringList tails(const QString& key) {
    QStringList result;
    for (const QString& line : key.split(u'\n')) {
        if (line.size() >= 12 && !line.startsWith(u"-----"))
            result.append(line.right(10));
    }
    return result;
}

} // namespace

// A key of a known shape inserted into fuzzed text, in one of several contexts, must never survive
// redaction; and redacting any text must end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const QString key = QString::fromLatin1(keys[data[0] % keys.size()]);
    const auto& context = contexts[(data[0] / keys.size()) % contexts.size()];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const qsizetype at = text.size() * data[1] / 256;
    // The key stands apart from its neighbours, as in a real log line.
    const QString message = text.first(at) + u' ' + QString::fromLatin1(context[0]) + key +
                            QString::fromLatin1(context[1]) + u' ' + text.sliced(at);
    const QString redacted = redactedLogMessage(message);
    for (const QString& tail : tails(key)) {
        if (redacted.contains(tail) && !text.contains(tail))
            std::abort();
    }
    redactedLogMessage(text);
    return 0;
}
