/*
 * Turns dotted paths into a tree of wanted names, then walks the JSON text once against it,
 * building values where a node matches and skipping the rest. read chooses by the next character,
 * and the object and array readers call it again with the child node, so tree and text descend
 * together. A false from any depth travels up to parse, which then gives no value. The tree is
 * filled only in the constructor.
 */
#include "providers/webhook/jsonselection.h"

#include "platform/jsonscanner.h"

#include <algorithm>
#include <charconv>
#include <string>

JSONSelection::JSONSelection(std::initializer_list<std::string_view> paths) {
    for (std::string_view path : paths) {
        Node* node = &m_root;
        while (!path.empty()) {
            const size_t dot = path.find('.');
            const std::string_view step = path.substr(0, dot);
            path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
            // Paths with a common start share nodes: "a.b" and "a.c" give one "a" holding "b" and
            // "c".
            auto known = std::find_if(node->members.begin(), node->members.end(),
                                      [step](const Member& member) { return member.name == step; });
            // Inserting can move the members, so known must take the iterator that insert returns.
            if (known == node->members.end())
                known = node->members.insert(known, {std::string(step), {}});
            node = &known->node;
        }
    }
}

const JSONSelection::Node* JSONSelection::Node::member(std::string_view name) const {
    for (const Member& candidate : members)
        if (candidate.name == name)
            return &candidate.node;
    return nullptr;
}

const JSONSelection::Node* JSONSelection::Node::element(size_t index) const {
    if (members.empty())
        return nullptr;
    // An index is matched by its decimal text: the step "12" picks element 12, while "012" picks
    // none. The buffer exceeds the 20 digits of the largest 64-bit index.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), index);
    return member(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
}

std::optional<JSONValue> JSONSelection::parse(QByteArrayView bytes) const {
    JSONScanner scanner(bytes);
    nlohmann::json document;
    // The end check comes last, so that text after a complete value is refused.
    if (!scanner.skipByteOrderMark() || !read(m_root, scanner, document) || !scanner.atEnd())
        return std::nullopt;
    return JSONValue(std::move(document));
}

bool JSONSelection::read(const Node& node, JSONScanner& scanner, nlohmann::json& value) {
    switch (scanner.peek()) {
    case '{':
        return readObject(node, scanner, value);
    case '[':
        return readArray(node, scanner, value);
    default:
        return scanner.readScalar(value);
    }
}

bool JSONSelection::readObject(const Node& node, JSONScanner& scanner, nlohmann::json& value) {
    scanner.consume('{');
    value = nlohmann::json::object();
    if (scanner.consume('}'))
        return true;
    do {
        std::string name;
        if (!scanner.readString(name) || !scanner.consume(':'))
            return false;
        if (const Node* selected = node.member(name)) {
            nlohmann::json member;
            if (!read(*selected, scanner, member))
                return false;
            // A repeated name keeps its last value, as the full parse does.
            value[name] = std::move(member);
        } else if (!scanner.skipValue()) {
            return false;
        }
    } while (scanner.consume(','));
    return scanner.consume('}');
}

bool JSONSelection::readArray(const Node& node, JSONScanner& scanner, nlohmann::json& value) {
    scanner.consume('[');
    value = nlohmann::json::array();
    if (scanner.consume(']'))
        return true;
    size_t index = 0;
    do {
        if (const Node* selected = node.element(index)) {
            nlohmann::json element;
            if (!read(*selected, scanner, element))
                return false;
            // With only element 2 selected, two nulls go in before it. Elements after the last
            // picked one leave nothing behind.
            while (value.size() < index)
                value.push_back(nullptr);
            value.push_back(std::move(element));
        } else if (!scanner.skipValue()) {
            return false;
        }
        ++index;
    } while (scanner.consume(','));
    return scanner.consume(']');
}
