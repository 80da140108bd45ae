/*
 * Plays buffers on a pool of OpenAL sources made once in the constructor. PlaySound picks a slot,
 * sets it up and returns an id built from the slot number and a process-wide play counter. The
 * calls that take an id search the slots for it, and find nothing once a later play has taken the
 * slot over. Each slot keeps its own gain apart from the master gain, so the product can be worked
 * out again when the master changes.
 */
#include "audio/knSoundEngine.h"

#include <AL/al.h>

#include <cmath>

#include "audio/knSoundDecoder.h"
#include "base/knLog.h"

knSoundEngine::knSoundEngine(bool contextReady) {
    if (!contextReady) return;
    // Reading the error also clears it, so an older one is not blamed on the first source.
    alGetError();
    m_slots.resize(kSourceCount);
    int made = 0;
    for (SSlot& slot : m_slots) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        slot.alSource = source;
        ++made;
    }
    // Drops the slots left without a source: if the 21st cannot be made, the pool runs with 20.
    m_slots.resize(static_cast<size_t>(made));
    m_available = made > 0;
    if (!m_available) KN_LOG_WARNING("Audio: no sound sources could be made");
}

knSoundEngine::~knSoundEngine() {
    for (SSlot& slot : m_slots) {
        alSourceStop(slot.alSource);
        alSourcei(slot.alSource, AL_BUFFER, 0);
        alDeleteSources(1, &slot.alSource);
    }
}

int knSoundEngine::CreateBuffer(const knDecodedSound& sound) {
    if (!m_available || sound.samples.empty()) return -1;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return -1;
    const ALenum format = sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return -1;
    }
    return static_cast<int>(buffer);
}

void knSoundEngine::DeleteBuffer(int buffer) {
    if (!m_available || buffer < 0) return;
    const auto name = static_cast<ALuint>(buffer);
    // A source still holding the buffer would keep it from being deleted.
    for (SSlot& slot : m_slots) {
        ALint attached = 0;
        alGetSourcei(slot.alSource, AL_BUFFER, &attached);
        if (static_cast<ALuint>(attached) == name) {
            alSourceStop(slot.alSource);
            alSourcei(slot.alSource, AL_BUFFER, 0);
        }
    }
    alDeleteBuffers(1, &name);
}

// A paused source counts as busy. With every source busy and starts of 5 (looping), 7 and 9, the
// slot started at 7 gives way. Null only when the pool is empty.
knSoundEngine::SSlot* knSoundEngine::PickSlot() {
    SSlot* oldest = nullptr;
    SSlot* oldestOneShot = nullptr;
    for (SSlot& slot : m_slots) {
        ALint state = AL_STOPPED;
        alGetSourcei(slot.alSource, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) return &slot;
        if (oldest == nullptr || slot.started < oldest->started) oldest = &slot;
        if (!slot.loop && (oldestOneShot == nullptr || slot.started < oldestOneShot->started))
            oldestOneShot = &slot;
    }
    return oldestOneShot != nullptr ? oldestOneShot : oldest;
}

knSoundEngine::SSlot* knSoundEngine::FindSlot(unsigned id) {
    // Id 0 marks a slot that has not played yet; without this test it would match one.
    if (id == 0 || id == kNoSound) return nullptr;
    for (SSlot& slot : m_slots) {
        if (slot.id == id) return &slot;
    }
    return nullptr;
}

unsigned knSoundEngine::NextId(int slotIndex) {
    // The low byte names the slot, the rest counts the plays.
    for (;;) {
        ++s_plays;
        // The slot number is stored plus one, so the low byte is never 0: play 3 on slot 0 gives 3
        // * 256 + 1 = 769.
        const auto id = static_cast<unsigned>((s_plays << 8) | static_cast<unsigned>(slotIndex + 1));
        if (id != kNoSound && id != 0) return id;
    }
}

unsigned knSoundEngine::PlaySound(int buffer, bool loop, float pitch, float pan, float gain) {
    if (!m_available || buffer < 0) return kNoSound;
    SSlot* slot = PickSlot();
    if (slot == nullptr) return kNoSound;
    const ALuint source = slot->alSource;
    // The picked source may still be playing, and OpenAL refuses a new buffer on a playing or
    // paused source.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, buffer);
    alSourcef(source, AL_PITCH, pitch > 0.0f ? pitch : 1.0f);
    // Pan -1 (left) to 1 (right) as a position on the unit circle around the
    // listener; stereo buffers are not spatialised and ignore it.
    const float x = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Pan 0.6 gives (0.6, 0, -0.8) and pan 0 gives (0, 0, -1), so the distance stays 1 whatever
    // the pan. The clamp above keeps the square root's argument from going negative.
    alSource3f(source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    slot->gain = gain;
    slot->loop = loop;
    // Only the order of these numbers matters: PickSlot takes the smallest as the oldest.
    slot->started = s_plays + 1;
    slot->id = NextId(static_cast<int>(slot - m_slots.data()));
    alSourcef(source, AL_GAIN, gain * m_masterGain);
    alSourcePlay(source);
    return slot->id;
}

void knSoundEngine::StopSound(unsigned id) {
    if (SSlot* slot = FindSlot(id)) alSourceStop(slot->alSource);
}

void knSoundEngine::StopAllSounds() {
    for (SSlot& slot : m_slots) alSourceStop(slot.alSource);
}

bool knSoundEngine::IsPlaying(unsigned id) {
    SSlot* slot = FindSlot(id);
    if (slot == nullptr) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(slot->alSource, AL_SOURCE_STATE, &state);
    // A paused sound counts as not playing, like one that has ended.
    return state == AL_PLAYING;
}

void knSoundEngine::SetMasterGain(float gain) {
    m_masterGain = gain;
    for (SSlot& slot : m_slots) alSourcef(slot.alSource, AL_GAIN, slot.gain * m_masterGain);
}

float knSoundEngine::GetSourceGain(unsigned id) {
    SSlot* slot = FindSlot(id);
    if (slot == nullptr) return 0.0f;
    ALfloat gain = 0.0f;
    alGetSourcef(slot->alSource, AL_GAIN, &gain);
    return gain;
}
