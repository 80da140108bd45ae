#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sound decoded to interleaved signed 16-bit samples.
struct knDecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;

    int GetFrameCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// Decodes the sound files of the bundle (every container libsndfile reads:
// WAV, OGG Vorbis, FLAC...). Mono and stereo only: the players take no more.
class knSoundDecoder {
public:
    // The longest sound taken, in samples (about ten minutes of 48 kHz stereo).
    static constexpr int64_t kMaxSamples = 64 * 1024 * 1024;

    // False (with a log line naming the label) for bytes that are no sound,
    // have more than two channels or exceed kMaxSamples.
    static bool DecodeMemory(const uint8_t* bytes, size_t length, const std::string& label,
                             knDecodedSound& sound);
    // Reads the file (a full path) whole and decodes it.
    static bool DecodeFile(const std::string& path, knDecodedSound& sound);
};
