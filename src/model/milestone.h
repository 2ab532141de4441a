#pragma once

#include "shared/widget/money.h"

#include <QString>

#include <array>
#include <variant>

// The all-time thresholds, in major units of the base currency.
inline constexpr std::array<double, 13> milestoneLadder = {
    100, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000, 250000, 500000, 1000000, 10000000};

// One moment worth celebrating after a sale.
struct Milestone {
    struct RecordDay {
        Money total; // today's new total
        bool operator==(const RecordDay&) const = default;
    };
    struct AllTimeTotal {
        Money threshold;
        bool operator==(const AllTimeTotal&) const = default;
    };
    struct Goal {
        QString title;
        bool operator==(const Goal&) const = default;
    };
    struct FirstSaleOfDay {
        bool operator==(const FirstSaleOfDay&) const = default;
    };

    std::variant<RecordDay, AllTimeTotal, Goal, FirstSaleOfDay> value;

    bool operator==(const Milestone&) const = default;
};

size_t qHash(const Milestone& milestone, size_t seed = 0) noexcept;

QString milestoneTitle(const Milestone& milestone);
