// Sound files of the bundle through the decoder.
#include <cstddef>
#include <cstdint>

#include "audio/knSoundDecoder.h"
#include "base/knLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kn::SetLogLevel(kn::LogLevel::Error);
    knDecodedSound sound;
    knSoundDecoder::DecodeMemory(data, size, "fuzz", sound);
    return 0;
}
