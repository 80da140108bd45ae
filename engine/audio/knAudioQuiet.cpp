#include "audio/knAudioQuiet.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/knLog.h"

namespace {

// ALSA's error handler and the function that installs it, as libasound
// declares them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler handler);

void AlsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format != nullptr ? format : "", args);
    va_end(args);
    KN_LOG_DEBUG("Audio: ALSA %s:%d (%s): %s (%d)", file != nullptr ? file : "?", line,
                 function != nullptr ? function : "?", text, err);
}

}  // namespace

void knQuietSystemAudio() {
    static bool quieted = false;
    if (quieted) return;
    quieted = true;
    // OpenAL Soft reads its log level when it is first used; a level the
    // user set stays.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads libasound itself; loaded here first, both share the
    // one library and its error handler. No ALSA: nothing to quiet.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    auto setHandler = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&AlsaError);
    // The handle stays open: the handler must outlive every ALSA call.
}
