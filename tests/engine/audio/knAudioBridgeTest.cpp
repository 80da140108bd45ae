/*
 * Runs the audio bridge against OpenAL Soft's silent output, and the decoder on its own, with
 * tones written to a temporary folder. The bridge is used through static calls whose settings
 * outlive a test, so the fixture resets the device name and the master gain, then initializes
 * before each test and shuts down after it. Effects are followed by the id that PlayEffect
 * returns, while background music is controlled without one.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/knAudioBridge.h"
#include "audio/knAudioManager.h"
#include "audio/knSoundDecoder.h"
#include "support/GameFolders.h"

namespace {

// Writes a sine tone as 16-bit WAV (libsndfile) and returns its path.
std::string WriteTone(const std::filesystem::path& dir, const std::string& name, double seconds,
                      int channels = 1, int rate = 22050) {
    // A frame holds one sample for each channel. The frame count is cut to a whole number: 0.05 s
    // at 22050 Hz gives 1102 frames.
    const std::string path = (dir / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // An empty path reports the failure; PlayEffect answers it with kNoSound, so the calling test
    // fails at its own check.
    if (file == nullptr) return "";
    const auto frames = static_cast<int>(seconds * rate);
    std::vector<short> samples(static_cast<size_t>(frames * channels));
    // Channels are interleaved and carry the same wave. The peak of 8000 stays well inside the
    // 16-bit range.
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i * channels + c)] =
                static_cast<short>(8000.0 * std::sin(i * 2.0 * M_PI * 440.0 / rate));
    }
    // The length is given in frames, not samples; passing the size of a stereo buffer would read
    // past its end.
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return path;
}

class knAudioBridgeTest : public ::testing::Test {
protected:
    std::filesystem::path m_dir;

    // Runs once before the first test of the suite, because the variable has to be set before
    // OpenAL Soft looks for its drivers.
    static void SetUpTestSuite() {
        // OpenAL Soft's silent output: the sound path runs without a sound card.
        setenv("ALSOFT_DRIVERS", "null", 1);
    }

    void SetUp() override {
        m_dir = testsupport::MakeGameTempFolder("mf_audio_test_").string();
        ASSERT_FALSE(m_dir.empty());
        // Both settings come before Initialize so that the engine starts from known values,
        // whatever an earlier test left behind.
        knAudioManager::SetDeviceName("");
        knAudioBridge::SetEffectsMasterGain(1.0f);
        knAudioBridge::Initialize();
        ASSERT_TRUE(knAudioBridge::HasDevice()) << "OpenAL Soft's null output did not open";
    }

    // The engine is shut down before the folder goes, so no sound is still in use when its file is
    // deleted. The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        knAudioBridge::Shutdown();
        knAudioBridge::SetEffectsMasterGain(1.0f);
        knAudioManager::SetDeviceName("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
};

TEST_F(knAudioBridgeTest, EffectsPlayStopAndFailWithTheNoSoundValue) {
    const std::string tone = WriteTone(m_dir, "tone.wav", 2.0);
    // Two plays of one file must get separate ids. The tone lasts two seconds so that it does not
    // run out by itself during the checks.
    const unsigned first = knAudioBridge::PlayEffect(tone, false, 1.0f, 0.0f, 1.0f);
    const unsigned second = knAudioBridge::PlayEffect(tone, true, 1.5f, -0.5f, 0.5f);
    ASSERT_NE(first, knAudioBridge::kNoSound);
    ASSERT_NE(second, knAudioBridge::kNoSound);
    EXPECT_NE(first, second);
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(first));
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(second));

    knAudioBridge::StopEffect(second);
    EXPECT_FALSE(knAudioBridge::IsEffectPlaying(second));
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(first));

    // A file that cannot be had fails alone, leaving the others playing.
    EXPECT_EQ(knAudioBridge::PlayEffect("", false, 1.0f, 0.0f, 1.0f), knAudioBridge::kNoSound);
    EXPECT_EQ(knAudioBridge::PlayEffect((m_dir / "missing.wav").string(), false, 1, 0, 1),
              knAudioBridge::kNoSound);
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(first));

    knAudioBridge::StopAllEffects();
    EXPECT_FALSE(knAudioBridge::IsEffectPlaying(first));
}

TEST_F(knAudioBridgeTest, AStaleIdDoesNotStopTheSoundThatReusedItsSource) {
    const std::string tone = WriteTone(m_dir, "tone.wav", 2.0);
    const unsigned old = knAudioBridge::PlayEffect(tone, false, 1.0f, 0.0f, 1.0f);
    knAudioBridge::StopAllEffects();
    // Every source is free again: the next play may take the same one.
    const unsigned now = knAudioBridge::PlayEffect(tone, false, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(now, knAudioBridge::kNoSound);
    // An id has to stand for one play, not for the source it used; otherwise this call would
    // silence the newer sound.
    knAudioBridge::StopEffect(old);
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(now));
}

TEST_F(knAudioBridgeTest, AShortEffectEndsByItself) {
    const std::string blip = WriteTone(m_dir, "blip.wav", 0.05);
    const unsigned id = knAudioBridge::PlayEffect(blip, false, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, knAudioBridge::kNoSound);
    bool ended = false;
    // The deadline only bounds a hang: the mixer runs on a thread of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Polls every 10 ms, so the test normally finishes soon after the 0.05 s tone and does not
    // wait for the deadline.
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = !knAudioBridge::IsEffectPlaying(id);
    }
    EXPECT_TRUE(ended);
}

TEST_F(knAudioBridgeTest, MasterGainScalesEffectsAndZeroSilencesNewOnes) {
    const std::string tone = WriteTone(m_dir, "tone.wav", 2.0);
    const unsigned loud = knAudioBridge::PlayEffect(tone, true, 1.0f, 0.0f, 0.8f);
    knAudioBridge::SetEffectsMasterGain(0.5f);
    // The gain in effect is the sound's own gain times the master: 0.8 * 0.5 = 0.4. The change
    // reaches a sound that is already playing.
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectGain(loud), 0.4f);

    knAudioBridge::SetEffectsMasterGain(0.0f);
    const unsigned quiet = knAudioBridge::PlayEffect(tone, true, 1.0f, 0.0f, 1.0f);
    knAudioBridge::SetEffectsMasterGain(1.0f);
    // Played while the master was 0: stays silent; the older one comes back.
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectGain(quiet), 0.0f);
    // Returning to 0.8 shows that the sound's own gain was kept apart; scaling the current value
    // in place would have left it at 0 once the master was 0.
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectGain(loud), 0.8f);

    // The bridge keeps its copy across a shutdown and hands it to the next engine.
    knAudioBridge::SetEffectsMasterGain(0.25f);
    knAudioBridge::Shutdown();
    knAudioBridge::Initialize();
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectsMasterGain(), 0.25f);
    // A new sound after the restart is needed to show that the engine applies the kept value: 1.0
    // * 0.25 = 0.25.
    const unsigned later = knAudioBridge::PlayEffect(tone, false, 1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectGain(later), 0.25f);
}

TEST_F(knAudioBridgeTest, BackgroundMusicPlaysLoopsAndStops) {
    const std::string music = WriteTone(m_dir, "music.wav", 1.0, 2);
    // Preloading must not start the track.
    knAudioBridge::PreloadBackgroundMusic(music);
    EXPECT_FALSE(knAudioBridge::IsBackgroundMusicPlaying());
    // The volume is set before the music starts and must still hold once it plays.
    knAudioBridge::SetBackgroundMusicVolume(0.3f);
    knAudioBridge::PlayBackgroundMusic(music, true);
    EXPECT_TRUE(knAudioBridge::IsBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(knAudioBridge::GetBackgroundMusicVolume(), 0.3f);
    // The music is apart from the effects.
    knAudioBridge::StopAllEffects();
    EXPECT_TRUE(knAudioBridge::IsBackgroundMusicPlaying());
    knAudioBridge::StopBackgroundMusic();
    EXPECT_FALSE(knAudioBridge::IsBackgroundMusicPlaying());

    // A damaged track plays nothing and breaks nothing.
    const std::string broken = (m_dir / "broken.wav").string();
    // The file exists and begins like a WAV, so the failure has to come from decoding and not from
    // opening it.
    std::ofstream(broken) << "RIFF....WAVEjunk";
    knAudioBridge::PlayBackgroundMusic(broken, false);
    EXPECT_FALSE(knAudioBridge::IsBackgroundMusicPlaying());
}

TEST_F(knAudioBridgeTest, WithoutADeviceEverythingIsSilentAndSaidOnce) {
    // SetUp has already opened a device, so it is closed first; the new name is then used by the
    // next Initialize.
    knAudioBridge::Shutdown();
    knAudioManager::SetDeviceName("no such device");
    const std::string tone = WriteTone(m_dir, "tone.wav", 0.5);
    ::testing::internal::CaptureStderr();
    // The second round repeats the whole start and stop, to show that the message is not printed
    // again for each Initialize.
    for (int round = 0; round < 2; ++round) {
        knAudioBridge::Initialize();
        // A missing device still counts as initialized, so callers can go on making the same calls
        // and get kNoSound or silence.
        EXPECT_TRUE(knAudioBridge::IsInitialized());
        EXPECT_FALSE(knAudioBridge::HasDevice());
        EXPECT_EQ(knAudioBridge::PlayEffect(tone, true, 1.0f, 0.0f, 1.0f), knAudioBridge::kNoSound);
        knAudioBridge::PlayBackgroundMusic(tone, true);
        EXPECT_FALSE(knAudioBridge::IsBackgroundMusicPlaying());
        knAudioBridge::StopAllEffects();
        knAudioBridge::Shutdown();
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    // Each search starts one character after the last match, so every occurrence is counted once.
    for (size_t at = log.find("runs silent"); at != std::string::npos; at = log.find("runs silent", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
}

// Decoding: the table of inputs the decoder must refuse without a crash.
TEST(knSoundDecoderTest, TakesMonoAndStereoAndRefusesTheRest) {
    const std::filesystem::path dir = testsupport::MakeGameTempFolder("mf_decoder_test_");
    ASSERT_FALSE(dir.empty());

    knDecodedSound sound;
    ASSERT_TRUE(knSoundDecoder::DecodeFile(WriteTone(dir, "stereo.wav", 0.5, 2, 8000), sound));
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 8000);
    // 0.5 s at 8000 Hz is 4000 frames; the two channels do not double the count.
    EXPECT_EQ(sound.GetFrameCount(), 4000);
    // The four-channel file is well formed, so it is refused for its channel count alone.
    EXPECT_FALSE(knSoundDecoder::DecodeFile(WriteTone(dir, "quad.wav", 0.1, 4, 8000), sound));

    const std::string inputs[] = {"", "RIFF", "RIFF\x24\0\0\0WAVEfmt ", std::string(64, '\xff')};
    for (const std::string& bytes : inputs) {
        EXPECT_FALSE(knSoundDecoder::DecodeMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  bytes.size(), "test", sound))
            << bytes.size() << " bytes";
        // One object serves all the calls and held the stereo tone earlier, so a refused input
        // must not leave old samples in it.
        EXPECT_TRUE(sound.samples.empty());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
