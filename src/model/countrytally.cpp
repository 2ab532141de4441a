#include "model/countrytally.h"

#include "shared/widget/graphemes.h"

#include <algorithm>

namespace {

bool isPrintableAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

std::optional<QString> CountryTally::key(const QString& code) {
    if (isPrintableAscii(code))
        return code.size() == 2 ? std::optional(code.toUpper()) : std::nullopt;
    // Full case mapping may change the length ("ß" becomes "SS"), length counts user-perceived characters,
    // and canonically equal codes are one country.
    const QString upper = code.toUpper().normalized(QString::NormalizationForm_C);
    if (graphemeClusters(upper).size() != 2)
        return std::nullopt;
    return upper;
}

void CountryTally::add(const std::optional<QString>& country, qint64 amount) {
    if (!country)
        return;
    const std::optional<QString> code = key(*country);
    if (!code)
        return;
    CountryTotal& entry = m_byCode[*code];
    entry.total += amount;
    if (amount > 0)
        ++entry.count;
}

std::vector<CountryTotal> CountryTally::top(int limit) const {
    std::vector<CountryTotal> ranked;
    for (auto it = m_byCode.cbegin(); it != m_byCode.cend(); ++it) {
        if (it.value().total > 0)
            ranked.push_back({it.key(), it.value().total, it.value().count});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const CountryTotal& a, const CountryTotal& b) { return a.total > b.total; });
    ranked.resize(std::min(ranked.size(), size_t(std::max(limit, 0))));
    return ranked;
}

int CountryTally::paidCountries() const {
    return int(
        std::count_if(m_byCode.cbegin(), m_byCode.cend(), [](const CountryTotal& c) { return c.count > 0; }));
}
