#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// Lets nlohmann::json read and write QString as UTF-8 JSON strings.
template <> struct nlohmann::adl_serializer<QString> {
    static void to_json(nlohmann::json& json, const QString& text) { json = text.toStdString(); }
    static void from_json(const nlohmann::json& json, QString& text) {
        text = QString::fromStdString(json.get<std::string>());
    }
};
