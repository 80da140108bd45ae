#pragma once

#include <string>

// The game's one way to the platform sound: plain functions over the shared
// audio manager, its effect engine and a buffer manager. Main thread only.
// Before Initialize (and after Shutdown) every call does nothing and an
// effect returns kNoSound.
namespace knAudioBridge {

// The source id of a sound that could not be played.
constexpr unsigned kNoSound = 0xFEEDBAB;

void Initialize();
void Shutdown();
bool IsInitialized();
// A device is open (false: the game runs silent).
bool HasDevice();

void PreloadBackgroundMusic(const std::string& path);
void PlayBackgroundMusic(const std::string& path, bool loop);
void StopBackgroundMusic();
void SetBackgroundMusicVolume(float volume);

// Plays the file (a full path); gain 0 while the master gain is 0.
unsigned PlayEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
void StopEffect(unsigned source);
void StopAllEffects();
void SetEffectsMasterGain(float gain);
// The bridge's copy of the master gain (1 at start; kept across shutdowns).
float GetEffectsMasterGain();

// What plays, for tests and diagnostics.
bool IsBackgroundMusicPlaying();
float GetBackgroundMusicVolume();
bool IsEffectPlaying(unsigned source);
// The gain the effect plays at (its own times the master); 0 when unknown.
float GetEffectGain(unsigned source);

}  // namespace knAudioBridge
