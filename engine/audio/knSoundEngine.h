#pragma once

#include <cstdint>
#include <vector>

struct knDecodedSound;

// The effect player over OpenAL: a fixed pool of sources that play
// buffers with pitch, pan, gain and loop under one master gain. A played
// sound is named by a source id that stays unique to that play, so an old
// id never stops a later sound on the same source. Every call is a no-op
// while there is no device (the game runs silent).
class knSoundEngine {
public:
    static constexpr int kSourceCount = 32;
    // The id of a sound that could not be played.
    static constexpr unsigned kNoSound = 0xFEEDBAB;

private:
    struct SSlot {
        unsigned alSource = 0;
        unsigned id = 0;
        float gain = 1.0f;
        bool loop = false;
        uint64_t started = 0;
    };

    bool m_available = false;
    std::vector<SSlot> m_slots;
    float m_masterGain = 1.0f;
    // Counts plays over the whole process, so that ids outlive an engine
    // without naming a sound of the next one.
    static inline uint64_t s_plays = 0;

    // A source that is not playing, else the oldest non-looping one, else the oldest.
    SSlot* PickSlot();
    SSlot* FindSlot(unsigned id);
    unsigned NextId(int slotIndex);

public:
    // Makes the sources in the current OpenAL context; no context, no sound.
    explicit knSoundEngine(bool contextReady);
    ~knSoundEngine();
    knSoundEngine(const knSoundEngine&) = delete;
    knSoundEngine& operator=(const knSoundEngine&) = delete;

    bool IsAvailable() const { return m_available; }

    // A new buffer holding the sound; -1 without a device or when refused.
    int CreateBuffer(const knDecodedSound& sound);
    void DeleteBuffer(int buffer);

    // Plays the buffer; the source id, or kNoSound for buffer -1.
    unsigned PlaySound(int buffer, bool loop, float pitch, float pan, float gain);
    void StopSound(unsigned id);
    void StopAllSounds();
    bool IsPlaying(unsigned id);
    // Applies at once to the sounds that play.
    void SetMasterGain(float gain);
    float GetMasterGain() const { return m_masterGain; }
    // The gain the sound is played at (its own times the master); 0 for an unknown id.
    float GetSourceGain(unsigned id);
};
