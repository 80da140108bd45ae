/*
 * Opens an OpenAL device and context, creates one source for the music and builds the engine that
 * plays the effects. A track is decoded whole into a single buffer, which LoadMusic fills and
 * PlayBackgroundMusic attaches to the source. A music source of 0 means music cannot play, and the
 * methods then still record path and volume without touching OpenAL.
 */
#include "audio/knAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include "audio/knAudioQuiet.h"
#include "audio/knSoundDecoder.h"
#include "audio/knSoundEngine.h"
#include "base/knLog.h"

namespace {

std::string g_deviceName;
bool g_reportedSilence = false;

}  // namespace

// Read only when a manager is constructed, so a name set later leaves an open device as it is.
void knAudioManager::SetDeviceName(const std::string& name) { g_deviceName = name; }

knAudioManager::knAudioManager() {
    knQuietSystemAudio();
    ALCdevice* device = alcOpenDevice(g_deviceName.empty() ? nullptr : g_deviceName.c_str());
    ALCcontext* context = nullptr;
    if (device != nullptr) {
        // As many sources as the game plays (its effects and the music) and no
        // effect sends, which the game never uses: each voice would keep
        // mixing state for them (about 0.8 MB in all).
        const ALCint attributes[] = {ALC_MONO_SOURCES,
                                     knSoundEngine::kSourceCount,
                                     ALC_STEREO_SOURCES,
                                     1,
                                     ALC_MAX_AUXILIARY_SENDS,
                                     0,
                                     0};
        context = alcCreateContext(device, attributes);
        // Either failure clears both pointers, so the code below only has to test the context.
        if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
            if (context != nullptr) alcDestroyContext(context);
            alcCloseDevice(device);
            device = nullptr;
            context = nullptr;
        }
    }
    if (context == nullptr) {
        if (!g_reportedSilence)
            KN_LOG_WARNING("Audio: no sound device could be opened, the game runs silent");
        g_reportedSilence = true;
    } else {
        m_device = device;
        m_context = context;
        alGetError();
        alGenSources(1, &m_musicSource);
        if (alGetError() != AL_NO_ERROR) m_musicSource = 0;
        if (m_musicSource != 0) {
            // The music is not placed in space.
            alSourcei(m_musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(m_musicSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
    }
    m_engine = std::make_unique<knSoundEngine>(context != nullptr);
}

knAudioManager::~knAudioManager() {
    if (m_musicSource != 0) {
        // OpenAL does not delete a buffer that is still attached to a source, so the source lets
        // go of it first.
        alSourceStop(m_musicSource);
        alSourcei(m_musicSource, AL_BUFFER, 0);
        alDeleteSources(1, &m_musicSource);
    }
    if (m_musicBuffer != 0) alDeleteBuffers(1, &m_musicBuffer);
    // Reset by hand, because the member would otherwise be destroyed after this body, when the
    // context is already gone.
    m_engine.reset();
    if (m_context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
    }
    if (m_device != nullptr) alcCloseDevice(static_cast<ALCdevice*>(m_device));
}

bool knAudioManager::LoadMusic(const std::string& path) {
    // Preloading a track and then playing it decodes it once. After a failed load the flag stays
    // false, so the same path is tried again.
    if (m_musicLoaded && path == m_musicPath) return true;
    m_musicPath = path;
    m_musicLoaded = false;
    if (m_musicSource == 0 || path.empty()) return false;
    knDecodedSound sound;
    if (!knSoundDecoder::DecodeFile(path, sound)) return false;
    alSourceStop(m_musicSource);
    // A buffer attached to a source cannot be refilled, so loading a different track ends the
    // current one.
    alSourcei(m_musicSource, AL_BUFFER, 0);
    if (m_musicBuffer == 0) alGenBuffers(1, &m_musicBuffer);
    alGetError();
    const ALenum format = sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 88,200 samples of two bytes each make 176,400.
    alBufferData(m_musicBuffer, format, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) return false;
    m_musicLoaded = true;
    return true;
}

void knAudioManager::PreloadBackgroundMusic(const std::string& path) { LoadMusic(path); }

void knAudioManager::PlayBackgroundMusic(const std::string& path, bool loop) {
    if (!LoadMusic(path)) return;
    // A playing or paused source refuses a new buffer, so it is stopped first, and asking for the
    // current track again restarts it from the beginning.
    alSourceStop(m_musicSource);
    alSourcei(m_musicSource, AL_BUFFER, static_cast<ALint>(m_musicBuffer));
    alSourcei(m_musicSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(m_musicSource, AL_GAIN, m_musicVolume);
    alSourcePlay(m_musicSource);
}

void knAudioManager::StopBackgroundMusic() {
    if (m_musicSource != 0) alSourceStop(m_musicSource);
}

void knAudioManager::SetBackgroundMusicVolume(float volume) {
    m_musicVolume = volume;
    if (m_musicSource != 0) alSourcef(m_musicSource, AL_GAIN, volume);
}

bool knAudioManager::IsBackgroundMusicPlaying() const {
    if (m_musicSource == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_musicSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
