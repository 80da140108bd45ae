/*
 * Parses the command line from left to right into SAppOptions, stopping at the first error.
 * Options read before the error stay set.
 */
#include "AppOptions.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr long kMaxFrames = 10000000;

bool ParseFrameCount(const char* text, int& frames) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Rejects text without digits, trailing characters as in "12x", and values out of range. An
    // overflowing number is caught as well, since strtol then returns the limit of long. Checking
    // the long first keeps the cast to int exact.
    if (end == text || *end != '\0' || value < 0 || value > kMaxFrames) return false;
    frames = static_cast<int>(value);
    return true;
}

}  // namespace

bool ParseAppOptions(int argc, const char* const* argv, SAppOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(option, "--help") == 0) {
            options.help = true;
        } else if (std::strcmp(option, "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(option, "--frames") == 0 && hasValue) {
            // The increment consumes the value, so argv[i] in the message is the rejected text.
            if (!ParseFrameCount(argv[++i], options.frames)) {
                error = std::string("--frames takes a whole number from 0 to 10000000, not ") + argv[i];
                return false;
            }
        } else if (std::strcmp(option, "--screenshot") == 0 && hasValue && argv[i + 1][0] != '\0') {
            options.screenshot = argv[++i];
        } else if (std::strcmp(option, "--battle") == 0 && hasValue && argv[i + 1][0] != '\0') {
            options.battle = argv[++i];
        } else if (std::strcmp(option, "--data-dir") == 0 && hasValue && argv[i + 1][0] != '\0') {
            options.dataDir = argv[++i];
        } else {
            error = std::string("unknown or incomplete option: ") + option;
            return false;
        }
    }
    return true;
}
