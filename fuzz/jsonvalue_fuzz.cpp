#include "providers/webhook/jsonvalue.h"

#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// What a text of [+-] digits within 64 bits is, by the C library.
std::optional<qint64> referenceInteger(const std::string& text) {
    if (text.empty() || !(text[0] == '+' || text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        return std::nullopt;
    const size_t digitsFrom = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (digitsFrom == text.size() || text.find_first_not_of("0123456789", digitsFrom) != std::string::npos)
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// A text as a JSON string member: its integer must agree with strtoll, and a date it reads must read back
// the same from its own ISO 8601 form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const QString qtext = QString::fromUtf8(text);
    const JSONValue value(nlohmann::json(qtext.toStdString()));
    if (value.int64() != referenceInteger(qtext.toStdString()))
        std::abort();
    value.doubleValue();
    if (const auto date = JSONValue::date(qtext)) {
        const auto again = JSONValue::date(date->toUTC().toString(Qt::ISODateWithMs));
        if (!again || *again != *date)
            std::abort();
    }
    // The same bytes as a whole document, for the number readers on JSON numbers.
    if (const auto parsed =
            JSONValue::parse(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())))) {
        parsed->int64();
        parsed->doubleValue();
        parsed->idString();
    }
    return 0;
}
