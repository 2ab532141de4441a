#pragma once

#include <QString>

#include <map>
#include <optional>

// |amount|, exact also for the most negative one.
inline __int128 amountMagnitude(qint64 amount) {
    const __int128 wide = amount;
    return wide < 0 ? -wide : wide;
}

// How often, and for how much, an app sold in each currency. Codes count together whatever their letter
// case. Magnitudes of different currencies are added as plain numbers: they only break ties.
class CurrencyTallies {
public:
    void add(const QString& code, qint64 count, __int128 magnitude);
    // Takes back what add() counted; a code whose count reaches 0 is gone.
    void subtract(const QString& code, qint64 count, __int128 magnitude);

    // The highest count, then the highest total, then the code that sorts first; upper-cased. None when
    // nothing is counted.
    std::optional<QString> best() const;

private:
    struct Tally {
        qint64 count = 0;
        __int128 total = 0; // 128 bits so that no sum of stored amounts overflows
    };
    std::map<QString, Tally> m_tallies; // ascending by upper-cased code
};
