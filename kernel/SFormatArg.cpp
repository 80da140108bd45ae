/*
 * Expands a table text into a caller's fixed buffer without handing that text to printf.
 * FormatTextSafe scans it once, copies plain runs and rebuilds each conversion as a short
 * directive of checked characters. WriteArgument adds the length modifier that fits the argument's
 * real type and prints into a scratch buffer; CWriter appends the result and cuts what exceeds the
 * room left. Arguments are used up strictly in order.
 */
#include "SFormatArg.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Widths and precisions beyond this are no text's business.
constexpr int kMaxNumberDigits = 2;

// m_length stays at or below m_size - 1, which keeps a place for the terminator. The constructor
// does not touch the buffer, so the caller writes the first zero byte.
class CWriter {
    char* m_out;
    int m_size;
    int m_length = 0;

public:
    CWriter(char* out, int size) : m_out(out), m_size(size) {}

    void Append(const char* text, int length) {
        // With size 8 and 5 characters written, room is 2: a text of 4 is cut to 2 and later
        // appends do nothing.
        const int room = m_size - 1 - m_length;
        if (room <= 0 || length <= 0) return;
        const int n = length < room ? length : room;
        std::memcpy(m_out + m_length, text, static_cast<size_t>(n));
        m_length += n;
        m_out[m_length] = '\0';
    }
    void Append(const char* text) { Append(text, static_cast<int>(std::strlen(text))); }
    int GetLength() const { return m_length; }
};

// Writes one argument with a conversion directive that this file built itself
// from checked characters.
void WriteArgument(CWriter& writer, const char* directive, char conversion, const SFormatArg& arg) {
    // The longest case is the percent sign, ten directive characters, lld and the terminator: 15
    // bytes.
    char format[16];
    char buffer[512];
    if (arg.type == SFormatArg::kText && conversion != 's') {
        writer.Append(arg.text);
        return;
    }
    switch (conversion) {
        case 'd': {
            // The value becomes a long long first because lld reads exactly that type from the
            // variable arguments; -2.7 turns into -2.
            const long long value =
                arg.type == SFormatArg::kInt ? arg.intValue : static_cast<long long>(arg.floatValue);
            std::snprintf(format, sizeof(format), "%%%slld", directive);
            std::snprintf(buffer, sizeof(buffer), format, value);
            break;
        }
        case 'f': {
            const double value =
                arg.type == SFormatArg::kFloat ? arg.floatValue : static_cast<double>(arg.intValue);
            std::snprintf(format, sizeof(format), "%%%sf", directive);
            // Even the largest double at precision 99 takes about 410 characters, so it fits the
            // buffer.
            std::snprintf(buffer, sizeof(buffer), format, value);
            break;
        }
        default: {
            if (arg.type == SFormatArg::kText) {
                std::snprintf(format, sizeof(format), "%%%ss", directive);
                std::snprintf(buffer, sizeof(buffer), format, arg.text);
                // Long texts are not cut by the scratch buffer.
                if (std::strlen(arg.text) >= sizeof(buffer) - 1) {
                    writer.Append(arg.text);
                    return;
                }
            } else if (arg.type == SFormatArg::kInt) {
                // Numbers under %s ignore flags, width and precision: 5 for %4s gives 5 without
                // padding.
                std::snprintf(buffer, sizeof(buffer), "%lld", arg.intValue);
            } else {
                std::snprintf(buffer, sizeof(buffer), "%f", arg.floatValue);
            }
            break;
        }
    }
    writer.Append(buffer);
}

}  // namespace

int FormatTextSafe(const char* format, const SFormatArg* args, int count, char* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    out[0] = '\0';
    if (format == nullptr) return 0;
    CWriter writer(out, size);
    int next = 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            const char* start = p;
            while (*p != '\0' && *p != '%') ++p;
            writer.Append(start, static_cast<int>(p - start));
            continue;
        }
        if (p[1] == '%') {
            writer.Append("%", 1);
            p += 2;
            continue;
        }
        // Parse flags, width and precision into a directive of our own.
        const char* start = p++;
        // At most five flags, two width digits, a point and two precision digits are stored, so
        // with the terminator 11 bytes are used.
        char directive[12];
        int length = 0;
        while (IsFlag(*p) && length < 5) directive[length++] = *p++;
        bool valid = true;
        int digits = 0;
        // Digits past the second are skipped but make the conversion invalid, so %123d comes out
        // unchanged as text and uses no argument.
        while (IsDigit(*p)) {
            if (++digits > kMaxNumberDigits) valid = false;
            if (valid) directive[length++] = *p;
            ++p;
        }
        if (*p == '.') {
            directive[length++] = *p++;
            digits = 0;
            while (IsDigit(*p)) {
                if (++digits > kMaxNumberDigits) valid = false;
                if (valid) directive[length++] = *p;
                ++p;
            }
        }
        directive[length] = '\0';
        const char conversion = *p;
        if (valid && (conversion == 'd' || conversion == 's' || conversion == 'f') && next < count) {
            WriteArgument(writer, directive, conversion, args[next++]);
            ++p;
            continue;
        }
        // Not ours: copy it as text (flags, digits and the character after).
        if (*p != '\0') ++p;
        // start still points at the percent sign, so %5x is copied whole. After a lone percent
        // sign at the end, p stays on the zero byte and the loop stops.
        writer.Append(start, static_cast<int>(p - start));
    }
    return writer.GetLength();
}
