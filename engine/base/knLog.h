#pragma once

// The one logging function of the game: a level and a printf-style message,
// written as one line to standard error.

namespace kn {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Messages below this level are dropped. Info by default; "MF_LOG_LEVEL"
// (debug, info, warning, error) in the environment overrides it at start-up.
void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();

}  // namespace kn

#define KN_LOG_DEBUG(...) ::kn::Log(::kn::LogLevel::Debug, __VA_ARGS__)
#define KN_LOG_INFO(...) ::kn::Log(::kn::LogLevel::Info, __VA_ARGS__)
#define KN_LOG_WARNING(...) ::kn::Log(::kn::LogLevel::Warning, __VA_ARGS__)
#define KN_LOG_ERROR(...) ::kn::Log(::kn::LogLevel::Error, __VA_ARGS__)
