#include "platform/jsonreader.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// JsonReader must accept exactly what nlohmann's reader accepts, into the same values, except for nesting
// deeper than its limit, which it refuses.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const nlohmann::json reference = nlohmann::json::parse(text, text + size, nullptr, false);
    const std::optional<nlohmann::json> read =
        JsonReader::parse(QByteArrayView(text, static_cast<qsizetype>(size)));
    if (read.has_value() == !reference.is_discarded()) {
        if (read && (read->type() != reference.type() || read->dump() != reference.dump()))
            std::abort();
        return 0;
    }
    // Only a refusal for depth may differ; the inputs can be no deeper than they are long.
    if (read || size <= static_cast<size_t>(JsonReader::maxDepth))
        std::abort();
    return 0;
}
