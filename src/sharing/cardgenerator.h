#pragma once

#include <QtGlobal>

// The cards' seeded random stream (Knuth's MMIX step), so preview and export draw the same pattern.
class CardGenerator {
public:
    explicit CardGenerator(quint64 seed)
        : m_state(seed) {}

    quint64 next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return m_state;
    }
    // Bits 33 to 48 of the next state as a fraction of 65535: 0 and 1 included.
    double unit() { return double((next() >> 33) & 0xFFFF) / 65535.0; }

private:
    quint64 m_state;
};
