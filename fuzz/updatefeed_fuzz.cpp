#include "platform/updatefeed.h"
#include "support/testsigningkey.h"

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The feed is outside input. Entries with text members are signed again with the target's own key, so the
// reader is exercised past the signature; what it picks must be newer than the running version and on https.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TestSigningKey key;
    static const QVersionNumber current(0, 1, 0);
    nlohmann::json feed = nlohmann::json::parse(data, data + size, nullptr, false);
    if (feed.is_object() && feed.contains("entries") && feed["entries"].is_array()) {
        for (nlohmann::json& entry : feed["entries"]) {
            if (!entry.is_object())
                continue;
            const auto text = [&](const char* member) {
                const auto found = entry.find(member);
                return found != entry.end() && found->is_string()
                           ? QString::fromStdString(found->get<std::string>())
                           : QString();
            };
            const QByteArray signature =
                key.sign(signedUpdateText(text("version"), text("build"), text("page"))).toBase64();
            entry["signature"] = signature.toStdString();
        }
    }
    const QByteArray bytes =
        feed.is_discarded()
            ? QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            : QByteArray::fromStdString(feed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    const NewerEntries newer = newestSignedEntry(bytes, key.publicKey(), current);
    if (newer.newest && (newer.newest->version <= current || newer.newest->page.scheme() != u"https"))
        std::abort();
    // Whatever a stranger's key signed proves nothing: nothing is picked, and a newer entry is never quiet.
    static const TestSigningKey stranger;
    const NewerEntries unproven = newestSignedEntry(bytes, stranger.publicKey(), current);
    if (unproven.newest || (newer.newest && !unproven.badlySigned))
        std::abort();
    return 0;
}
