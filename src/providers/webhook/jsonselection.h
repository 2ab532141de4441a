#pragma once

#include "providers/webhook/jsonvalue.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class JSONScanner;

// The members a reader needs from a large document. Parsing checks all of the text as JSONValue::parse does
// and refuses the same bytes, but builds only the selected values, so members nobody reads cost a scan and
// no memory. A selected value keeps its kind; of a selected object or array only selected members remain.
class JSONSelection {
public:
    // Each path names members from the top, joined by "."; a step that is a number also picks that element
    // of an array. Elements before a picked one stay as nulls, so the picked one keeps its index.
    explicit JSONSelection(std::initializer_list<std::string_view> paths);

    std::optional<JSONValue> parse(QByteArrayView bytes) const;

private:
    struct Member;
    struct Node {
        std::vector<Member> members;
        const Node* member(std::string_view name) const;
        const Node* element(size_t index) const;
    };
    struct Member {
        std::string name;
        Node node;
    };

    static bool read(const Node& node, JSONScanner& scanner, nlohmann::json& value);
    static bool readObject(const Node& node, JSONScanner& scanner, nlohmann::json& value);
    static bool readArray(const Node& node, JSONScanner& scanner, nlohmann::json& value);

    Node m_root;
};
