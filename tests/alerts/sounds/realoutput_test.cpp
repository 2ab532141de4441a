#include "alerts/sounds/soundeffectvoice.h"
#include "core/fanout/salesound.h"

#include "support/nullsinkserver.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs in a ctest entry of its own: Qt reads the sound server once per process.
TEST(RealOutput, ASaleSoundPlaysIntoANullSinkToItsEnd) {
    NullSinkServer sink;
    if (const QString problem = sink.startProblem(); !problem.isEmpty())
        GTEST_SKIP() << problem.toStdString();
    qputenv("PULSE_SERVER", sink.server().toUtf8());

    std::unique_ptr<SoundVoice> voice = makeSoundEffectVoice(SaleSound::pop);
    ASSERT_NE(voice, nullptr);
    const QSoundEffect& effect = static_cast<SoundEffectVoice&>(*voice).effect();
    QSignalSpy playingChanged(&effect, &QSoundEffect::playingChanged);
    // At once, as the player does with a voice it has just made, while the file still loads.
    voice->play();
    EXPECT_TRUE(voice->playing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.hasStream(); }, 5000)) << "no stream reached the sink";
    EXPECT_EQ(effect.status(), QSoundEffect::Ready);
    EXPECT_FALSE(voice->failed());
    // pop lasts 0.3 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !voice->playing(); }, 5000));
    EXPECT_GE(playingChanged.count(), 2);
}

} // namespace
