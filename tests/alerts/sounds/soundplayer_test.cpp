/*
 * Drives SoundPlayer with a hand-set clock and fake voices to pin down when a sound plays, which
 * pooled voice takes it and how the throttle moves. The fixture hands the player two callbacks,
 * one that makes numbered voices and one that reads the clock. The voices write their plays and
 * stops to one shared log, so a test can compare the exact order of calls. The last test uses the
 * real voice factory instead.
 */
#include "alerts/sounds/soundeffectvoice.h"
#include "alerts/sounds/soundplayer.h"
#include "core/fanout/salesound.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct VoiceLog {
    int made = 0;
    std::vector<std::string> calls; // "play 1", "stop 1": the voice's number in order of making
};

class FakeVoice : public SoundVoice {
public:
    FakeVoice(VoiceLog& log, int number)
        : m_log(log)
        , m_number(number) {}

    bool playing() const override { return isPlaying; }
    bool failed() const override { return hasFailed; }
    void play() override {
        isPlaying = true;
        m_log.calls.push_back("play " + std::to_string(m_number));
    }
    void stop() override {
        isPlaying = false;
        m_log.calls.push_back("stop " + std::to_string(m_number));
    }

    bool isPlaying = false;
    bool hasFailed = false;

private:
    VoiceLog& m_log;
    int m_number;
};

class SoundPlayerTest : public testing::Test {
protected:
    // The callbacks read log, now and missing, which are initialised after player, so they may run
    // only once the fixture is built.
    SoundPlayer player{[this](SaleSound sound) -> std::unique_ptr<SoundVoice> {
                           if (sound == missing)
                               return nullptr;
                           return std::make_unique<FakeVoice>(log, ++log.made);
                       },
                       [this] { return now; }};

    FakeVoice& voice(SaleSound sound, size_t index) {
        // The cast holds because the fixture's factory makes no other kind of voice.
        return static_cast<FakeVoice&>(*player.voices().at(sound).at(index));
    }
    void at(std::chrono::milliseconds moment, SaleSound sound = SaleSound::chaching, bool force = false) {
        now = moment;
        player.play(sound, force);
    }

    VoiceLog log;
    // Close to the start of the clock: the first sale must sound even so.
    std::chrono::nanoseconds now = 0ns;
    SaleSound missing = SaleSound::harp;
};

TEST_F(SoundPlayerTest, TheFirstSaleSoundsEvenAtTheStartOfTheClock) {
    // Nothing has played, so there is no value; measured from time zero, a sale at 100 ms would
    // fall within the gap.
    EXPECT_FALSE(player.lastPlayed());
    at(100ms);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 1"}));
    EXPECT_EQ(player.lastPlayed(), 100ms);
}

TEST_F(SoundPlayerTest, ASoundWithinTheGapIsDroppedWithoutMovingTheThrottle) {
    at(10s);
    // With the voice idle, only the throttle can be what drops the next request.
    voice(SaleSound::chaching, 0).isPlaying = false;
    at(10s + 300ms);
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(player.lastPlayed(), 10s);
    // The throttle spans every sound.
    at(10s + 500ms, SaleSound::coin);
    EXPECT_EQ(log.calls.size(), 1u);
    // This is 700 ms after the last sound played. Had the dropped request at 500 ms moved the
    // throttle, the distance would be 200 ms and this one would be dropped too.
    at(10s + 700ms);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 1", "play 1"}));
}

TEST_F(SoundPlayerTest, ForcedPreviewsPlayCloseTogetherAndStillMoveTheThrottle) {
    at(10s, SaleSound::glass, true);
    at(10s + 100ms, SaleSound::glass, true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 1", "play 2"}));
    at(10s + 300ms, SaleSound::glass);
    EXPECT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(player.lastPlayed(), 10s + 100ms);
}

TEST_F(SoundPlayerTest, AFourthOverlappingPlayRestartsTheOldestVoice) {
    // Plays at 10.0, 10.6, 11.2 and 11.8 s clear the throttle, and no voice goes idle in between.
    // The pool stops at three, so voice 1, which started first, is stopped and played again.
    for (int i = 0; i < 4; ++i)
        at(10s + i * 600ms);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 1", "play 2", "play 3", "stop 1", "play 1"}));
    EXPECT_EQ(player.voices().at(SaleSound::chaching).size(), 3u);
}

TEST_F(SoundPlayerTest, AnIdleVoiceIsReusedBeforeANewOneIsMade) {
    at(10s);
    at(11s);
    // Voice 2 goes idle while the older voice 1 still plays, so the next play must pick by
    // idleness and not by age.
    voice(SaleSound::chaching, 1).isPlaying = false;
    at(12s);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 1", "play 2", "play 2"}));
    EXPECT_EQ(log.made, 2);
}

TEST_F(SoundPlayerTest, AMissingSoundIsSilentAndStillCountsForTheThrottle) {
    at(10s, missing);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(player.lastPlayed(), 10s);
    at(10s + 300ms);
    EXPECT_TRUE(log.calls.empty());
    at(10s + 600ms);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 1"}));
}

TEST_F(SoundPlayerTest, AVoiceThatFailedToLoadLeavesThePool) {
    at(10s);
    voice(SaleSound::chaching, 0).isPlaying = false;
    // A voice that is merely idle would be reused, so "play 2" shows that the failure ruled it
    // out.
    voice(SaleSound::chaching, 0).hasFailed = true;
    at(11s);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"play 1", "play 2"}));
    EXPECT_EQ(player.voices().at(SaleSound::chaching).size(), 1u);
}

// This suite runs with PULSE_SERVER naming no server: no voice is made, nothing is played.
TEST(SoundEffectVoice, NoSoundOutputMakesNoVoice) {
    EXPECT_EQ(makeSoundEffectVoice(SaleSound::chaching), nullptr);
    SoundPlayer player(makeSoundEffectVoice, [] { return 5s; });
    player.play(SaleSound::chaching, false);
    EXPECT_EQ(player.lastPlayed(), 5s);
    // The sound has an entry even though no voice could be made, so at() finds an empty pool.
    EXPECT_TRUE(player.voices().at(SaleSound::chaching).empty());
}

} // namespace
