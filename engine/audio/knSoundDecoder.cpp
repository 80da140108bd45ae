/*
 * Decodes a sound held in memory into interleaved 16-bit samples. DecodeFile reads the whole file
 * and passes its bytes to DecodeMemory, which gives libsndfile a set of callbacks over a small
 * stream struct. The callbacks share nothing but that struct's position, so each decode stands
 * alone.
 */
#include "audio/knSoundDecoder.h"

#include <sndfile.h>

#include <cstring>
#include <memory>

#include "base/knLog.h"
#include "file/knFileUtils.h"

namespace {

// libsndfile reads through these callbacks from a block in memory.
struct SMemoryStream {
    const uint8_t* bytes = nullptr;
    sf_count_t length = 0;
    sf_count_t position = 0;
};

sf_count_t StreamLength(void* user) { return static_cast<SMemoryStream*>(user)->length; }

// Any whence other than SEEK_CUR and SEEK_END counts from the start. A target outside 0 to length
// returns -1 and leaves the position alone: in a 100-byte stream, SEEK_END with -10 lands on 90,
// with 1 it fails.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
    auto* stream = static_cast<SMemoryStream*>(user);
    sf_count_t base = 0;
    switch (whence) {
        case SEEK_CUR:
            base = stream->position;
            break;
        case SEEK_END:
            base = stream->length;
            break;
        default:
            break;
    }
    const sf_count_t target = base + offset;
    if (target < 0 || target > stream->length) return -1;
    stream->position = target;
    return target;
}

sf_count_t StreamRead(void* destination, sf_count_t count, void* user) {
    auto* stream = static_cast<SMemoryStream*>(user);
    const sf_count_t left = stream->length - stream->position;
    // Clamped to what is left: at position 90 of 100 a request for 32 bytes copies 10, and the
    // next one returns 0 for the end.
    const sf_count_t taken = count < left ? count : left;
    if (taken <= 0) return 0;
    std::memcpy(destination, stream->bytes + stream->position, static_cast<size_t>(taken));
    stream->position += taken;
    return taken;
}

sf_count_t StreamWrite(const void* /*source*/, sf_count_t /*count*/, void* /*user*/) { return 0; }

sf_count_t StreamTell(void* user) { return static_cast<SMemoryStream*>(user)->position; }

struct SFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

bool knSoundDecoder::DecodeMemory(const uint8_t* bytes, size_t length, const std::string& label,
                                  knDecodedSound& sound) {
    // Cleared first, so a failed decode never leaves an earlier sound's data with the caller.
    sound = knDecodedSound();
    if (bytes == nullptr || length == 0) {
        KN_LOG_WARNING("Audio: %s is empty", label.c_str());
        return false;
    }
    SMemoryStream stream{bytes, static_cast<sf_count_t>(length), 0};
    SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
    SF_INFO info{};
    // Declared after the stream and the callback table, so the file is closed before they go out
    // of scope.
    std::unique_ptr<SNDFILE, SFileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &stream));
    if (!file) {
        KN_LOG_WARNING("Audio: %s is not a sound file (%s)", label.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0) {
        KN_LOG_WARNING("Audio: %s has %d channels at %d Hz, not played", label.c_str(), info.channels,
                       info.samplerate);
        return false;
    }
    // Dividing the limit avoids multiplying a huge frame count from a header, which could
    // overflow. Stereo may have 67108864 / 2 = 33554432 frames.
    if (info.frames > kMaxSamples / info.channels) {
        KN_LOG_WARNING("Audio: %s is too long, not played", label.c_str());
        return false;
    }
    sound.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t read = sf_readf_short(file.get(), sound.samples.data(), info.frames);
    // A cut file keeps the frames that could be read.
    sound.samples.resize(static_cast<size_t>(read < 0 ? 0 : read) * static_cast<size_t>(info.channels));
    if (sound.samples.empty()) {
        KN_LOG_WARNING("Audio: %s holds no samples", label.c_str());
        return false;
    }
    // Set only once there are samples, so GetFrameCount is 0 for a refused sound.
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    return true;
}

bool knSoundDecoder::DecodeFile(const std::string& path, knDecodedSound& sound) {
    sound = knDecodedSound();
    if (path.empty()) return false;
    int length = 0;
    std::unique_ptr<unsigned char[]> bytes(knFileUtils::GetInstance()->ReadBinaryFile(path, &length));
    if (!bytes) {
        KN_LOG_WARNING("Audio: cannot read %s", path.c_str());
        return false;
    }
    return DecodeMemory(bytes.get(), static_cast<size_t>(length), path, sound);
}
