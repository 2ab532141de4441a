/*
 * Decides for each request whether to drop it, reuse an idle voice, add a voice or restart one;
 * the pools and the last accepted time carry over between calls.
 */
#include "alerts/sounds/soundplayer.h"

#include "alerts/sounds/soundeffectvoice.h"

#include <algorithm>

SoundPlayer::SoundPlayer(SoundVoiceFactory makeVoice, MonotonicClock clock)
    : m_makeVoice(std::move(makeVoice))
    , m_clock(std::move(clock)) {}

SoundPlayer::SoundPlayer()
    : SoundPlayer(makeSoundEffectVoice, [] { return std::chrono::steady_clock::now().time_since_epoch(); }) {}

void SoundPlayer::play(SaleSound sound, bool force) {
    const std::chrono::nanoseconds now = m_clock();
    // The gap spans all sounds: 500 ms after an accepted play even a different sound is dropped,
    // at 600 ms it passes. Dropped requests leave the time alone, so they never lengthen the gap.
    if (!force && m_lastPlayed && now - *m_lastPlayed < minimumGap)
        return;
    m_lastPlayed = now;

    auto& pool = m_voices[sound];
    // A voice that failed to load would stay silent for good; the next request makes a fresh one.
    std::erase_if(pool, [](const auto& voice) { return voice->failed(); });

    const auto idle =
        std::find_if(pool.begin(), pool.end(), [](const auto& voice) { return !voice->playing(); });
    if (idle != pool.end()) {
        (*idle)->play();
        return;
    }
    if (pool.size() < maxVoices) {
        if (auto voice = m_makeVoice(sound)) {
            pool.push_back(std::move(voice));
            pool.back()->play();
            return;
        }
    }
    // Reached when the pool is full or no voice could be made: the earliest made voice starts
    // over.
    if (!pool.empty()) {
        pool.front()->stop();
        pool.front()->play();
    }
}
