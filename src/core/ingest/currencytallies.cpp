/*
 * Keeps one count and one total per upper-cased code, so eur and EUR share a tally, and finds the
 * leader by walking them all.
 */
#include "core/ingest/currencytallies.h"

void CurrencyTallies::add(const QString& code, qint64 count, __int128 magnitude) {
    Tally& tally = m_tallies[code.toUpper()];
    tally.count += count;
    tally.total += magnitude;
}

void CurrencyTallies::subtract(const QString& code, qint64 count, __int128 magnitude) {
    const auto it = m_tallies.find(code.toUpper());
    if (it == m_tallies.end())
        return;
    it->second.count -= count;
    it->second.total -= magnitude;
    // The count alone decides when a code goes; once erased, it can't be picked by best().
    if (it->second.count <= 0)
        m_tallies.erase(it);
}

std::optional<QString> CurrencyTallies::best() const {
    if (m_tallies.empty())
        return std::nullopt;
    auto winner = m_tallies.begin();
    // The map ascends by code and only a strict lead replaces the winner, so EUR beats USD when
    // both have count 3 and total 900.
    for (auto it = std::next(winner); it != m_tallies.end(); ++it) {
        const bool more = it->second.count > winner->second.count;
        const bool tieButLarger =
            it->second.count == winner->second.count && it->second.total > winner->second.total;
        if (more || tieButLarger)
            winner = it;
    }
    return winner->first;
}
