#pragma once

#include <functional>
#include <memory>

enum class SaleSound;

// One loaded copy of a sale sound that plays from its start.
class SoundVoice {
public:
    virtual ~SoundVoice() = default;

    virtual bool playing() const = 0;
    // A voice whose file could not be decoded never sounds.
    virtual bool failed() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// Makes a voice of a sound; none when its file is missing or nothing can play it.
using SoundVoiceFactory = std::function<std::unique_ptr<SoundVoice>(SaleSound)>;
