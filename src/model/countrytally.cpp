/*
 * Gathers a total and a count of positive amounts for each country code, in the order the codes
 * first appear. Two-character printable ASCII codes go straight to a table slot; other codes are
 * first brought to one form by key, or dropped. Both ways end in positions within the same entry
 * list, which top and paidCountries then read.
 */
#include "model/countrytally.h"

#include "shared/widget/graphemes.h"

#include <algorithm>

namespace {

bool isPrintableAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

int asciiUpper(QChar c) {
    return c >= u'a' && c <= u'z' ? c.unicode() - 32 : c.unicode();
}

} // namespace

std::optional<QString> CountryTally::key(const QString& code) {
    // An empty code passes this test too and is then turned away by its size.
    if (isPrintableAscii(code))
        return code.size() == 2 ? std::optional(code.toUpper()) : std::nullopt;
    // Full case mapping may change the length ("ß" becomes "SS"), length counts user-perceived characters,
    // and canonically equal codes are one country.
    const QString upper = code.toUpper().normalized(QString::NormalizationForm_C);
    // Since the count follows upper-casing, a lone "ß" passes as "SS" and shares the entry of
    // "ss".
    if (graphemeClusters(upper).size() != 2)
        return std::nullopt;
    return upper;
}

// Expects two printable ASCII characters in either case, or a result of key. The reference holds
// until the next new code, which may move the entries.
CountryTotal& CountryTally::entryFor(const QString& code) {
    const auto created = [&](const QString& upper) {
        m_entries.push_back({upper, 0, 0});
        return int(m_entries.size()) - 1;
    };
    if (code.size() == 2 && isPrintableAscii(code)) {
        // The table is made at the first such code; -1 marks a slot without an entry.
        if (m_asciiEntry.empty())
            m_asciiEntry.assign(128 * 128, -1);
        // Both "us" and "US" give 85 * 128 + 83 = 10963, so no string is built or hashed for a
        // code already known.
        int& index = m_asciiEntry[size_t(asciiUpper(code[0]) * 128 + asciiUpper(code[1]))];
        if (index < 0)
            index = created(code.toUpper());
        return m_entries[size_t(index)];
    }
    auto it = m_otherEntry.constFind(code);
    if (it == m_otherEntry.cend())
        it = m_otherEntry.insert(code, created(code));
    return m_entries[size_t(it.value())];
}

void CountryTally::add(const std::optional<QString>& country, qint64 amount) {
    if (!country)
        return;
    CountryTotal* entry = nullptr;
    // Skips key for the common case, as entryFor folds the case itself.
    if (country->size() == 2 && isPrintableAscii(*country)) {
        entry = &entryFor(*country);
    } else {
        const std::optional<QString> code = key(*country);
        if (!code)
            return;
        entry = &entryFor(*code);
    }
    entry->total += amount;
    // Refunds lower the total but never the count.
    if (amount > 0)
        ++entry->count;
}

std::vector<CountryTotal> CountryTally::top(int limit) const {
    std::vector<CountryTotal> ranked;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(ranked),
                 [](const CountryTotal& entry) { return entry.total > 0; });
    // Countries with equal totals stay in the order they were first met.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const CountryTotal& a, const CountryTotal& b) { return a.total > b.total; });
    // A negative limit is raised to 0 before the cast, which would otherwise make it huge; the
    // smaller size keeps resize from adding blank entries.
    ranked.resize(std::min(ranked.size(), size_t(std::max(limit, 0))));
    return ranked;
}

int CountryTally::paidCountries() const {
    return int(
        std::count_if(m_entries.begin(), m_entries.end(), [](const CountryTotal& c) { return c.count > 0; }));
}
