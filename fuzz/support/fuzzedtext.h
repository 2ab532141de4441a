#pragma once

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <optional>

// Texts as the store may hold them: any UTF-8, or raw UTF-16 that may hold lone surrogates.
inline QString fuzzedText(FuzzedDataProvider& input, size_t longest = 60) {
    const std::string bytes = input.ConsumeRandomLengthString(longest);
    if (input.ConsumeBool())
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(bytes.size() / 2));
}

inline std::optional<QString> fuzzedOptionalText(FuzzedDataProvider& input) {
    if (input.ConsumeBool())
        return std::nullopt;
    return fuzzedText(input);
}
