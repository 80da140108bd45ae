/*
 * Runs the kernel with its real audio system and follows a sound through the layers: the kernel's
 * PlayMusic, CAudioSystem, CSoundManager and finally knAudioBridge. Tests act on an upper layer
 * and read the state of a lower one. The manager is a singleton and its looping list is static, so
 * the fixture empties the list at the start and shuts the manager down at the end.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/knAudioBridge.h"
#include "file/knFileUtilsLinux.h"
#include "kernel/KernelTestSupport.h"
#include "systems/CAudioSystem.h"
#include "systems/CSoundManager.h"

namespace {

// Writes a mono 16-bit sine tone. It returns void because a gtest ASSERT needs that; a failure
// leaves only this helper, not the test.
void WriteTone(const std::filesystem::path& path, double seconds) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 11025;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // Three seconds at 11025 Hz make 33075 samples. With one channel a frame is one sample, so the
    // same count serves for sf_writef_short.
    std::vector<short> samples(static_cast<size_t>(seconds * info.samplerate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(6000.0 * std::sin(static_cast<double>(i) * 0.25));
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// The kernel with its real audio system over a bundle of a few sounds, on
// OpenAL Soft's silent output.
class AudioSystemTest : public KernelTest {
protected:
    void SetUp() override {
        // OpenAL Soft reads this variable when it starts up, so it has to be set before the kernel
        // opens the device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        KernelTest::SetUp();
        knFileUtilsLinux::SetBundleRoot(m_dir.string());
        // Three seconds is long enough for a sound to be still playing when a test asks.
        for (const char* name : {"music_a.wav", "music_b.wav", "loop_1.wav", "loop_2.wav", "shot.wav"})
            WriteTone(m_dir / "res" / "audio" / name, 3.0);
        // The file utilities are dropped after the root has been set, so that the instance made
        // next works with the new bundle.
        knFileUtils::DestroyInstance();
        FakeAll({"AudioSystem"});
        StartKernel();
        m_kernel->Update(1.0f / 60.0f);
        // The looping list outlives the manager: start from an empty one.
        CSoundManager::GetInstance()->StopLoopingEffects();
    }

    // The kernel goes first, while the manager and the files it may use still exist. The file
    // utilities go last, so the next test does not inherit an instance tied to this bundle.
    void TearDown() override {
        KernelTest::TearDown();
        CSoundManager::Shutdown();
        knFileUtilsLinux::SetBundleRoot("");
        knFileUtils::DestroyInstance();
    }

    CAudioSystem* Audio() const { return m_kernel->GetAudioSystem(); }
};

TEST_F(AudioSystemTest, TheStartMakesTheManagerAndExitEndsIt) {
    CSoundManager* sound = CSoundManager::PeekInstance();
    ASSERT_NE(sound, nullptr);
    // Both volumes start at half of the 0 to 100 range.
    EXPECT_EQ(sound->GetMusicVolume(), 50);
    EXPECT_EQ(sound->GetEffectVolume(), 50);
    EXPECT_TRUE(knAudioBridge::IsInitialized());
    ShutdownKernel();
    // The earlier pointer is dead after the shutdown, so the manager is asked for afresh.
    // PeekInstance gives null when there is none.
    EXPECT_EQ(CSoundManager::PeekInstance(), nullptr);
    EXPECT_FALSE(knAudioBridge::IsInitialized());
    // Started again, the device is open before any frame runs.
    StartKernel();
    EXPECT_NE(CSoundManager::PeekInstance(), nullptr);
    EXPECT_TRUE(knAudioBridge::IsInitialized());
}

TEST_F(AudioSystemTest, TheSameMusicIsNotRestarted) {
    m_kernel->PlayMusic("music_a.wav", true);
    // The kernel takes a bare file name; the audio system stores it with the "audio/" folder in
    // front.
    EXPECT_EQ(Audio()->GetMusicPath(), "audio/music_a.wav");
    EXPECT_TRUE(knAudioBridge::IsBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(knAudioBridge::GetBackgroundMusicVolume(), 0.5f);

    // Stopped behind the audio system's back: asking for the same track,
    // even with another loop flag, leaves it as it is.
    knAudioBridge::StopBackgroundMusic();
    m_kernel->PlayMusic("music_a.wav", false);
    // Still silent: the request was compared by path with the track already set, and dropped.
    EXPECT_FALSE(knAudioBridge::IsBackgroundMusicPlaying());

    m_kernel->PlayMusic("music_b.wav", true);
    EXPECT_EQ(Audio()->GetMusicPath(), "audio/music_b.wav");
    EXPECT_TRUE(knAudioBridge::IsBackgroundMusicPlaying());
    const CSoundManager* sound = CSoundManager::PeekInstance();
    EXPECT_TRUE(sound->IsMusicReady());
    // The manager keeps a longer path than the audio system, so only its tail is compared.
    EXPECT_NE(sound->GetMusicPath().find("res/audio/music_b.wav"), std::string::npos);
}

TEST_F(AudioSystemTest, ChangingScenesStopsTheMusicButKeepsItReady) {
    m_kernel->PlayMusic("music_a.wav", true);
    m_kernel->ChangeScene("SceneNext");
    EXPECT_FALSE(knAudioBridge::IsBackgroundMusicPlaying());
    // Ready means that a track is loaded, not that it plays. A scene change only halts playback;
    // StopMusic also gives up the track.
    EXPECT_TRUE(CSoundManager::PeekInstance()->IsMusicReady());
    CSoundManager::GetInstance()->StopMusic();
    EXPECT_FALSE(CSoundManager::PeekInstance()->IsMusicReady());
}

TEST_F(AudioSystemTest, StopLoopingEmptiesTheListAndSparesOneShots) {
    CSoundManager* sound = CSoundManager::GetInstance();
    const unsigned loop1 = sound->PlayEffect("audio/loop_1.wav", true);
    const unsigned loop2 = sound->PlayEffect("audio/loop_2.wav", true);
    const unsigned shot = sound->PlayEffect("audio/shot.wav", false);
    ASSERT_NE(loop1, CSoundManager::kNoSound);
    ASSERT_NE(loop2, CSoundManager::kNoSound);
    ASSERT_NE(shot, CSoundManager::kNoSound);
    // Looping sounds are listed in the order they were started, and the one-shot is not among
    // them.
    EXPECT_EQ(CSoundManager::GetLoopingEffects(), (std::list<unsigned>{loop1, loop2}));

    sound->StopLoopingEffects();
    EXPECT_TRUE(CSoundManager::GetLoopingEffects().empty());
    EXPECT_FALSE(knAudioBridge::IsEffectPlaying(loop1));
    EXPECT_FALSE(knAudioBridge::IsEffectPlaying(loop2));
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(shot));

    // The list is filled again so that StopAllEffects has something to clear; it also ends the
    // one-shot that the looping stop had spared.
    sound->PlayEffect("audio/loop_1.wav", true);
    sound->StopAllEffects();
    EXPECT_TRUE(CSoundManager::GetLoopingEffects().empty());
    EXPECT_FALSE(knAudioBridge::IsEffectPlaying(shot));
}

TEST_F(AudioSystemTest, AMissingFileFailsWithoutTouchingTheOthers) {
    CSoundManager* sound = CSoundManager::GetInstance();
    const unsigned loop = sound->PlayEffect("audio/loop_1.wav", true);
    const unsigned shot = sound->PlayEffect("audio/shot.wav", false);
    // A failed looping sound must not enter the list, or kNoSound would later be treated as a
    // sound to stop.
    EXPECT_EQ(sound->PlayEffect("audio/no_such.wav", true), CSoundManager::kNoSound);
    EXPECT_EQ(sound->PlayEffect("audio/no_such.wav", false), CSoundManager::kNoSound);
    EXPECT_EQ(CSoundManager::GetLoopingEffects(), (std::list<unsigned>{loop}));
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(loop));
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(shot));
    sound->StopLoopingEffects();
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(shot));

    // A missing track plays nothing and keeps the current one's state.
    m_kernel->PlayMusic("no_such_music.wav", true);
    EXPECT_FALSE(knAudioBridge::IsBackgroundMusicPlaying());
}

TEST_F(AudioSystemTest, VolumesGoToTheBridgeAsFractions) {
    CSoundManager* sound = CSoundManager::GetInstance();
    sound->SetMusicVolume(80);
    EXPECT_FLOAT_EQ(knAudioBridge::GetBackgroundMusicVolume(), 0.8f);
    sound->SetEffectVolume(0);
    const unsigned silent = sound->PlayEffect("audio/shot.wav", false);
    // The gain is fixed when a sound starts: volume 0 gives 0.0 and 100 gives 1.0, and the first
    // sound stays silent after the volume has gone up.
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectGain(silent), 0.0f);
    sound->SetEffectVolume(100);
    const unsigned loud = sound->PlayEffect("audio/shot.wav", false);
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectGain(loud), 1.0f);
    EXPECT_FLOAT_EQ(knAudioBridge::GetEffectGain(silent), 0.0f);
    sound->SetEffectVolume(50);
}

}  // namespace
