#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// Enumerations stored as their case names. Each enumeration E specialises StoredNames<E> with `names`, the
// case names in declaration order; the helpers below then give its text, its value for a text and allCases.
template <typename E> struct StoredNames;

template <typename E> QString storedText(E value) {
    const std::string_view name = StoredNames<E>::names[static_cast<size_t>(value)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Exactly one of the case names, case-sensitive and untrimmed; anything else has no value.
template <typename E> std::optional<E> fromStoredText(QStringView text) {
    const auto& names = StoredNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == QLatin1StringView(names[i].data(), static_cast<qsizetype>(names[i].size())))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <typename E> constexpr auto allCases() {
    std::array<E, StoredNames<E>::names.size()> cases{};
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}
