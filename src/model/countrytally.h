#pragma once

#include "model/countrytotal.h"

#include <QHash>

#include <optional>
#include <vector>

// Net totals and paid-sale counts per two-character country code, upper-cased.
class CountryTally {
public:
    void add(const std::optional<QString>& country, qint64 amount);

    // Countries with a positive total, largest first, at most limit.
    std::vector<CountryTotal> top(int limit) const;
    // Countries with at least one point of positive amount.
    int paidCountries() const;

    // A stored code upper-cased, when that is exactly two characters long; else none.
    static std::optional<QString> key(const QString& code);

private:
    CountryTotal& entryFor(const QString& code);

    // Nearly every code is two ASCII letters: those find their entry by table, without building a text.
    std::vector<int> m_asciiEntry;
    QHash<QString, int> m_otherEntry;
    std::vector<CountryTotal> m_entries;
};
