#pragma once

#include "alerts/sounds/soundvoice.h"

#include <QSoundEffect>

// A sale sound played by Qt Multimedia from the resource ":/sounds/<name>.wav".
class SoundEffectVoice : public SoundVoice {
public:
    explicit SoundEffectVoice(const QUrl& source);

    bool playing() const override { return m_effect.isPlaying(); }
    bool failed() const override { return m_effect.status() == QSoundEffect::Error; }
    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }

    const QSoundEffect& effect() const { return m_effect; }

private:
    QSoundEffect m_effect;
};

// None when the sound's resource is missing or there is no sound output.
std::unique_ptr<SoundVoice> makeSoundEffectVoice(SaleSound sound);
