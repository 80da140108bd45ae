/*
 * Formats messages at or above a process-wide level and writes them to standard error. The level
 * is atomic, so one thread may change it while others log.
 */
#include "base/knLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kn {
namespace {

// The match is exact and in lower case; "info", an unset variable and an unknown word all end as
// Info.
LogLevel LevelFromEnvironment() {
    const char* value = std::getenv("MF_LOG_LEVEL");
    if (value == nullptr) return LogLevel::Info;
    if (std::strcmp(value, "debug") == 0) return LogLevel::Debug;
    if (std::strcmp(value, "warning") == 0) return LogLevel::Warning;
    if (std::strcmp(value, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}

std::atomic<int> g_level{static_cast<int>(LevelFromEnvironment())};

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

void SetLogLevel(LogLevel level) { g_level.store(static_cast<int>(level)); }

LogLevel GetLogLevel() { return static_cast<LogLevel>(g_level.load()); }

void Log(LogLevel level, const char* format, ...) {
    if (static_cast<int>(level) < g_level.load() || format == nullptr) return;
    // A longer message is cut to 2047 characters, as vsnprintf keeps room for the terminator.
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // One fprintf per line keeps lines from different threads whole.
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line);
}

}  // namespace kn
