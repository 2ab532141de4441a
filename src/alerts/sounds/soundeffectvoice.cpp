/*
 * Turns a sale sound into a Qt sound effect, or into nothing when its resource or an output device
 * is absent.
 */
#include "alerts/sounds/soundeffectvoice.h"

#include "core/fanout/salesound.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>

SoundEffectVoice::SoundEffectVoice(const QUrl& source) {
    m_effect.setSource(source);
}

std::unique_ptr<SoundVoice> makeSoundEffectVoice(SaleSound sound) {
    const QString name = storedText(sound);
    if (!QFile::exists(QStringLiteral(":/sounds/%1.wav").arg(name)))
        return nullptr;
    // Without a sound server every sale is silent, quietly.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return nullptr;
    // QFile takes the ":/" path, while setSource() needs the same resource as a URL.
    return std::make_unique<SoundEffectVoice>(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
}
