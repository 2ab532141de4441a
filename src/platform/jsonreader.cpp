/*
 * Builds a json tree by recursive descent with one scanner shared by all levels. parse passes the
 * byte order mark, reads one value and checks that nothing is left; readValue and readItems call
 * each other for nested containers. The first failure passes up as false and the partly built tree
 * is dropped.
 */
#include "platform/jsonreader.h"

#include "platform/jsonscanner.h"

#include <string>

namespace {

using nlohmann::json;

bool readValue(JSONScanner& scanner, json& value, int depth);

// The items of an object or array after its opening bracket up to `close`, separated by commas.
template <typename ReadItem> bool readItems(JSONScanner& scanner, char close, ReadItem readItem) {
    if (scanner.consume(close))
        return true;
    do {
        if (!readItem())
            return false;
    } while (scanner.consume(','));
    return scanner.consume(close);
}

bool readValue(JSONScanner& scanner, json& value, int depth) {
    switch (scanner.peek()) {
    case '{': {
        // The outermost container counts as 1, so 512 nested ones pass and the 513th is refused
        // before it is entered.
        if (++depth > JsonReader::maxDepth)
            return false;
        scanner.consume('{');
        value = json::object();
        auto& members = value.get_ref<json::object_t&>();
        return readItems(scanner, '}', [&] {
            std::string name;
            if (!scanner.readString(name) || !scanner.consume(':'))
                return false;
            // A repeated name keeps its last value.
            return readValue(scanner, members[std::move(name)], depth);
        });
    }
    case '[': {
        if (++depth > JsonReader::maxDepth)
            return false;
        scanner.consume('[');
        value = json::array();
        auto& elements = value.get_ref<json::array_t&>();
        // The reference from emplace_back is done with before the next element is added, so growth
        // of the array cannot leave it dangling.
        return readItems(scanner, ']', [&] { return readValue(scanner, elements.emplace_back(), depth); });
    }
    default:
        return scanner.readScalar(value);
    }
}

} // namespace

std::optional<nlohmann::json> JsonReader::parse(QByteArrayView text) {
    JSONScanner scanner(text);
    json value;
    if (!scanner.skipByteOrderMark() || !readValue(scanner, value, 0) || !scanner.atEnd())
        return std::nullopt;
    return value;
}
