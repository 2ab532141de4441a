#pragma once

#include "alerts/sounds/soundvoice.h"
#include "core/fanout/salesoundplayer.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Plays the sale sounds from a small pool of voices per sound, so that sales close together overlap
// instead of cutting each other off, and drops a sound that follows the last one within 0.6 s.
class SoundPlayer : public SaleSoundPlayer {
public:
    using MonotonicClock = std::function<std::chrono::nanoseconds()>;

    static constexpr size_t maxVoices = 3;
    static constexpr std::chrono::milliseconds minimumGap{600};

    SoundPlayer(SoundVoiceFactory makeVoice, MonotonicClock clock);
    // Real voices on the default sound output, timed on the steady clock.
    SoundPlayer();

    void play(SaleSound sound, bool force) override;

    // Oldest first, at most three per sound.
    const std::map<SaleSound, std::vector<std::unique_ptr<SoundVoice>>>& voices() const { return m_voices; }
    // When the last accepted play began; none before the first, so that a clock near zero drops nothing.
    std::optional<std::chrono::nanoseconds> lastPlayed() const { return m_lastPlayed; }

private:
    SoundVoiceFactory m_makeVoice;
    MonotonicClock m_clock;
    std::map<SaleSound, std::vector<std::unique_ptr<SoundVoice>>> m_voices;
    std::optional<std::chrono::nanoseconds> m_lastPlayed;
};
