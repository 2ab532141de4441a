#pragma once

#include "model/storedenum.h"

class UserDefaults;

// The sale sounds, stored by name under "soundName".
enum class SaleSound { chaching, coin, glass, deep, marimba, sparkle, registerSound, pop, harp };

template <> struct StoredNames<SaleSound> {
    static constexpr std::array<std::string_view, 9> names = {
        "chaching", "coin", "glass", "deep", "marimba", "sparkle", "register", "pop", "harp"};
};

// The chosen sound; chaching when none or an unknown one is stored.
SaleSound currentSaleSound(const UserDefaults& defaults);
