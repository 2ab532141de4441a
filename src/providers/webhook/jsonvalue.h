#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string_view>

// Reads parsed JSON without ever failing: a missing or mistyped value gives the reader's empty result, so
// lookups chain through absent members harmlessly. Copies share the parsed document.
class JSONValue {
public:
    JSONValue() = default;
    explicit JSONValue(nlohmann::json json);

    // Any top-level value; none when the bytes are not JSON.
    static std::optional<JSONValue> parse(QByteArrayView bytes);

    // The value itself, or null when there is none (a JSON null is a value).
    const nlohmann::json* raw() const { return m_node; }

    JSONValue operator[](std::string_view key) const;
    JSONValue operator[](qsizetype index) const;

    std::optional<QString> string() const;
    QList<JSONValue> array() const;
    // A number (a boolean counts as 1 or 0), or a text that is wholly a floating-point literal.
    std::optional<double> doubleValue() const;
    // A number cut toward zero (a boolean counts as 1 or 0), or a text of [+-] digits; within 64 bits.
    std::optional<qint64> int64() const;
    // A JSON boolean only: numbers and texts are not booleans.
    std::optional<bool> boolean() const;
    // The text itself, else its member "id" when that is a text.
    std::optional<QString> idString() const;

    // ISO 8601 with a zone designator, with or without 1 to 9 fraction digits, or "yyyy-MM-dd HH:mm:ss"
    // in UTC; a date alone is none.
    static std::optional<QDateTime> date(const std::optional<QString>& text);

private:
    JSONValue(std::shared_ptr<const nlohmann::json> document, const nlohmann::json* node)
        : m_document(std::move(document))
        , m_node(node) {}

    std::shared_ptr<const nlohmann::json> m_document;
    const nlohmann::json* m_node = nullptr;
};
