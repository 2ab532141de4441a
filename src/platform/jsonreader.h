#pragma once

#include <QByteArrayView>
#include <nlohmann/json.hpp>

#include <optional>

// Reads JSON text into the values nlohmann::json::parse gives, and refuses what it refuses (no comments,
// a leading UTF-8 byte order mark skipped), but passes over runs of plain string characters many at a time
// and copies each text once. nlohmann's reader handles every character on its own, which made it most of
// the time a relay frame with a base64 body takes. Values nested deeper than maxDepth are refused, so
// hostile input cannot exhaust the stack.
class JsonReader {
public:
    static constexpr int maxDepth = 512;

    // No value when the text is not one JSON value, optionally surrounded by whitespace.
    static std::optional<nlohmann::json> parse(QByteArrayView text);
};
