#include "util/StringUtils.h"

#include <strings.h>
#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/knLog.h"
#include "util/IVarSet.h"

namespace {

constexpr size_t kWorkSize = 1024;
constexpr size_t kFormatSize = 512;
constexpr size_t kNumberSize = 32;
constexpr size_t kStringFormatSize = 65536;
// A failure that survives this many doublings of the buffer will not go away.
constexpr int kMaxFormatDoublings = 4;
constexpr size_t kIntListSize = 256;
constexpr size_t kStringListSize = 4096;

char g_formatText[kFormatSize];
char g_intText[kNumberSize];
char g_floatText[kNumberSize];
char g_clockText[kNumberSize];
std::string g_placeholderText;
std::string g_placeholderRangeText;

int64_t NowMicros() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

// Read through a function so that a static initialiser elsewhere calling
// ElapsedMillis before this file's statics are set still sees a start time.
int64_t StartMicros() {
    static const int64_t start = NowMicros();
    return start;
}
[[maybe_unused]] const int64_t g_startMicros = StartMicros();

// Formats through the 1024-byte work buffer, so that an argument may be the very
// buffer the result is copied into. Returns the length produced (at most 1022).
size_t FormatWork(char* work, const char* format, va_list args) {
    work[0] = '\0';
    if (format == nullptr) {
        return 0;
    }
    const int length = vsnprintf(work, kWorkSize - 1, format, args);
    if (length < 0) {
        work[0] = '\0';
        return 0;
    }
    return strnlen(work, kWorkSize - 1);
}

void CopyCut(char* destination, size_t size, const char* source, size_t length) {
    const size_t count = length < size - 1 ? length : size - 1;
    memcpy(destination, source, count);
    destination[count] = '\0';
}

// atoi without its undefined behaviour on overflow: out-of-range values saturate.
int ToInt(const char* text) {
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::string PlaceholderKey(long long index) { return StrFormatString("{%lld}", index); }

// Replaces every occurrence of key, searching on behind each inserted text so that
// a value holding its own key is inserted once.
void ReplaceKey(std::string& text, const std::string& key, const std::string& value) {
    size_t position = text.find(key);
    while (position != std::string::npos) {
        text.replace(position, key.size(), value);
        position = text.find(key, position + value.size());
    }
}

std::vector<std::string> ArgTexts(const IVarSet& args) {
    std::vector<std::string> texts;
    const int count = args.GetCount();
    texts.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) {
        switch (args.GetType(i)) {
            case IVarSet::kTypeInt:
                texts.emplace_back(FormatInt(args.GetInt(i), false));
                break;
            case IVarSet::kTypeFloat:
                texts.emplace_back(FormatFloat(args.GetFloat(i), false));
                break;
            case IVarSet::kTypeString: {
                const char* value = args.GetString(i);
                texts.emplace_back(value != nullptr ? value : "");
                break;
            }
            default:
                break;
        }
    }
    return texts;
}

// Copies the list text into buffer, cutting what does not fit.
void CopyListText(const char* function, const char* text, char* buffer, size_t size) {
    const size_t length = strlen(text);
    if (length >= size) {
        KN_LOG_WARNING("Strings: %s: list text of %zu characters cut to %zu", function, length, size - 1);
    }
    CopyCut(buffer, size, text, length);
}

// Calls onToken for each token; stops early when it returns false.
template <typename OnToken>
void SplitTokens(char* buffer, const char* delimiters, OnToken onToken) {
    char* state = nullptr;
    for (char* token = strtok_r(buffer, delimiters, &state); token != nullptr;
         token = strtok_r(nullptr, delimiters, &state)) {
        if (!onToken(token)) {
            return;
        }
    }
}

}  // namespace

// ---- Formatting ----

const char* StrFormat(const char* format, ...) {
    char work[kWorkSize];
    va_list args;
    va_start(args, format);
    const size_t length = FormatWork(work, format, args);
    va_end(args);
    CopyCut(g_formatText, kFormatSize, work, length);
    return g_formatText;
}

char* StrFormatTo(char* destination, size_t size, const char* format, ...) {
    if (destination == nullptr || size == 0) {
        return destination;
    }
    char work[kWorkSize];
    va_list args;
    va_start(args, format);
    const size_t length = FormatWork(work, format, args);
    va_end(args);
    CopyCut(destination, size, work, length);
    return destination;
}

std::string StrFormatString(const char* format, ...) {
    if (format == nullptr) {
        return std::string();
    }
    size_t size = kStringFormatSize;
    for (int attempt = 0; attempt <= kMaxFormatDoublings; ++attempt, size *= 2) {
        std::unique_ptr<char[]> buffer(new char[size]);
        va_list args;
        va_start(args, format);
        const int length = vsnprintf(buffer.get(), size, format, args);
        va_end(args);
        if (length >= 0) {
            const size_t produced = strnlen(buffer.get(), size - 1);
            return std::string(buffer.get(),
                               produced < kStringFormatSize - 1 ? produced : kStringFormatSize - 1);
        }
    }
    KN_LOG_WARNING("StrFormatString: formatting failed (%s)", strerror(errno));
    return std::string();
}

const char* FormatInt(int value, bool withSign) {
    snprintf(g_intText, kNumberSize, withSign && value > 0 ? "+%d" : "%d", value);
    return g_intText;
}

const char* FormatFloat(float value, bool withSign) {
    snprintf(g_floatText, kNumberSize, withSign && value > 0 ? "+%0.2f" : "%0.2f",
             static_cast<double>(value));
    return g_floatText;
}

const char* FormatClock(int seconds) {
    int hours = 0;
    int minutes = 0;
    int rest = 0;
    SplitSeconds(seconds, hours, minutes, rest);
    if (seconds < 3600) {
        snprintf(g_clockText, kNumberSize, "%02d:%02d", seconds / 60, rest);
    } else {
        snprintf(g_clockText, kNumberSize, "%02d:%02d:%02d", hours, minutes, rest);
    }
    return g_clockText;
}

const char* FormatDateTime(int64_t unixSeconds) {
    const time_t when = static_cast<time_t>(unixSeconds);
    tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        KN_LOG_WARNING("FormatDateTime: time %lld out of range", static_cast<long long>(unixSeconds));
        g_formatText[0] = '\0';
        return g_formatText;
    }
    return StrFormat("%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min);
}

void SplitSeconds(int seconds, int& hours, int& minutes, int& secondsOut) {
    hours = seconds / 3600;
    minutes = seconds % 3600 / 60;
    secondsOut = seconds % 60;
}

int DayOfWeek(int64_t unixSeconds) { return static_cast<int>((unixSeconds / 86400 + 3) % 7 + 1); }

int DaysSinceEpoch(int64_t unixSeconds) { return static_cast<int>(unixSeconds / 86400); }

int64_t ElapsedMillis() {
    const int64_t elapsed = NowMicros() - StartMicros();
    return elapsed > 0 ? elapsed / 1000 : 0;
}

// ---- Numbered placeholders ----

const char* FormatWithArgs(const char* text, const IVarSet& args) {
    return ReplacePlaceholders(text, ArgTexts(args));
}

const char* ReplacePlaceholders(const char* text, const std::vector<std::string>& values) {
    if (text == nullptr) {
        text = "";
    }
    if (values.empty()) {
        return text;
    }
    g_placeholderText = text;
    for (size_t i = 0; i < values.size(); ++i) {
        ReplaceKey(g_placeholderText, PlaceholderKey(static_cast<long long>(i)), values[i]);
    }
    return g_placeholderText.c_str();
}

const char* FormatWithArgRange(const char* text, int first, int last, const IVarSet& args) {
    return ReplacePlaceholderRange(text, first, last, ArgTexts(args));
}

const char* ReplacePlaceholderRange(const char* text, int first, int last,
                                    const std::vector<std::string>& values) {
    g_placeholderRangeText = text != nullptr ? text : "";
    if (last < first) {
        return g_placeholderRangeText.c_str();
    }
    // Wide enough that first..last never overflows.
    const long long keyCount = static_cast<long long>(last) - first + 1;
    const long long count =
        keyCount < static_cast<long long>(values.size()) ? keyCount : static_cast<long long>(values.size());
    for (long long k = 0; k < count; ++k) {
        ReplaceKey(g_placeholderRangeText, PlaceholderKey(first + k), values[k]);
    }
    return g_placeholderRangeText.c_str();
}

// ---- Text to value ----

int AtoiDefault(const char* text, int defaultValue) { return text != nullptr ? ToInt(text) : defaultValue; }

float AtofDefault(const char* text, float defaultValue) {
    return text != nullptr ? static_cast<float>(atof(text)) : defaultValue;
}

const char* StrOrDefault(const char* text, const char* defaultValue) {
    return text != nullptr ? text : defaultValue;
}

bool ParseBoolDefault(const char* text, bool defaultValue) {
    return text != nullptr ? strcasecmp(text, "true") == 0 : defaultValue;
}

bool StrEqual(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return strcmp(a, b) == 0;
}

bool StrEqualNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return strcasecmp(a, b) == 0;
}

int InferVarType(const char* text) {
    static const char* const kBoolTexts[] = {"true", "TRUE", "false", "FALSE"};
    if (text == nullptr) {
        text = "";
    }
    for (const char* boolText : kBoolTexts) {
        if (strcmp(text, boolText) == 0) {
            return IVarSet::kTypeBool;
        }
    }
    int points = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '.') {
            ++points;
        } else if (*c < '0' || *c > '9') {
            return IVarSet::kTypeString;
        }
    }
    switch (points) {
        case 0:
            return IVarSet::kTypeInt;
        case 1:
            return IVarSet::kTypeFloat;
        default:
            return IVarSet::kTypeString;
    }
}

uint32_t ParseHexColor(const char* text, bool withAlpha) {
    unsigned int parts[4] = {0, 0, 0, withAlpha ? 0u : 255u};
    if (text != nullptr) {
        if (withAlpha) {
            sscanf(text, "%2x%2x%2x%2x", &parts[0], &parts[1], &parts[2], &parts[3]);
        } else {
            sscanf(text, "%2x%2x%2x", &parts[0], &parts[1], &parts[2]);
        }
    }
    const uint8_t bytes[4] = {static_cast<uint8_t>(parts[0]), static_cast<uint8_t>(parts[1]),
                              static_cast<uint8_t>(parts[2]), static_cast<uint8_t>(parts[3])};
    uint32_t packed = 0;
    memcpy(&packed, bytes, sizeof(packed));
    return packed;
}

// ---- Lists ----

int ParseIntArray(const char* text, const char* delimiters, int* array, int max) {
    if (text == nullptr || delimiters == nullptr || array == nullptr || max <= 0) {
        return 0;
    }
    char buffer[kIntListSize];
    CopyListText("ParseIntArray", text, buffer, sizeof(buffer));
    int count = 0;
    SplitTokens(buffer, delimiters, [&](const char* token) {
        array[count++] = ToInt(token);
        return count < max;
    });
    return count;
}

int ParseIntVector(const char* text, const char* delimiters, std::vector<int>& values) {
    if (text == nullptr || delimiters == nullptr) {
        return 0;
    }
    char buffer[kIntListSize];
    CopyListText("ParseIntVector", text, buffer, sizeof(buffer));
    int count = 0;
    SplitTokens(buffer, delimiters, [&](const char* token) {
        values.push_back(ToInt(token));
        ++count;
        return true;
    });
    return count;
}

int ParseStringArray(const char* text, const char* delimiters, std::string* array, int max) {
    if (text == nullptr || delimiters == nullptr || array == nullptr || max <= 0) {
        return 0;
    }
    // Heap, not stack: 4 KB is large for a frame that may sit deep in a loader.
    std::unique_ptr<char[]> buffer(new char[kStringListSize]);
    CopyListText("ParseStringArray", text, buffer.get(), kStringListSize);
    int count = 0;
    SplitTokens(buffer.get(), delimiters, [&](const char* token) {
        array[count++] = token;
        return count < max;
    });
    return count;
}

int ParseStringVector(const char* text, const char* delimiters, std::vector<std::string>& values) {
    if (text == nullptr || delimiters == nullptr) {
        return 0;
    }
    std::unique_ptr<char[]> buffer(new char[kStringListSize]);
    CopyListText("ParseStringVector", text, buffer.get(), kStringListSize);
    int count = 0;
    SplitTokens(buffer.get(), delimiters, [&](const char* token) {
        values.emplace_back(token);
        ++count;
        return true;
    });
    return count;
}

std::string JoinIntSet(const std::set<int>& values, const char* separator) {
    std::string joined;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it != values.begin() && separator != nullptr) {
            joined += separator;
        }
        joined += FormatInt(*it, false);
    }
    return joined;
}

// ---- Strings ----

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (text.empty() || from.empty()) {
        return;
    }
    ReplaceKey(text, from, to);
}

std::string TrimSpaces(const std::string& text) {
    static const char kSpaces[] = " \t";
    const size_t begin = text.find_first_not_of(kSpaces);
    if (begin == std::string::npos) {
        return std::string();
    }
    const size_t end = text.find_last_not_of(kSpaces);
    return text.substr(begin, end - begin + 1);
}

void SplitPath(const std::string& path, std::string* directory, std::string* name, std::string* extension) {
    size_t separator = path.rfind('\\');
    if (separator == std::string::npos) {
        separator = path.rfind('/');
    }
    size_t point = path.rfind('.');
    // A point inside the directory part is no extension point.
    if (point != std::string::npos && separator != std::string::npos && point < separator) {
        point = std::string::npos;
    }
    const size_t nameBegin = separator == std::string::npos ? 0 : separator + 1;
    if (directory != nullptr && separator != std::string::npos) {
        *directory = path.substr(0, separator + 1);
    }
    if (extension != nullptr && point != std::string::npos) {
        *extension = path.substr(point + 1);
    }
    if (name != nullptr) {
        *name =
            point == std::string::npos ? path.substr(nameBegin) : path.substr(nameBegin, point - nameBegin);
    }
}

char16_t* Utf8ToUtf16(const char* text, char16_t* output, size_t size) {
    if (output == nullptr) {
        return output;
    }
    memset(output, 0, size);
    const size_t capacity = size / sizeof(char16_t);
    if (text == nullptr || capacity == 0) {
        return output;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The last unit stays zero as the terminator.
    for (size_t written = 0; written + 1 < capacity;) {
        const unsigned char lead = *bytes;
        char16_t unit = 0;
        int trail = 0;
        if (lead == 0 || (lead & 0xC0) == 0x80 || lead >= 0xF0) {
            break;
        }
        if (lead < 0x80) {
            unit = lead;
        } else if (lead < 0xE0) {
            unit = lead & 0x1F;
            trail = 1;
        } else {
            unit = lead & 0x0F;
            trail = 2;
        }
        // Continuation bytes are not checked, except that the terminator never is
        // one: a sequence cut by the end of the text ends decoding there.
        for (int i = 1; i <= trail; ++i) {
            if (bytes[i] == 0) {
                return output;
            }
            unit = static_cast<char16_t>((unit << 6) | (bytes[i] & 0x3F));
        }
        output[written++] = unit;
        bytes += 1 + trail;
    }
    return output;
}
