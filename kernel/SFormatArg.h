#pragma once

#include <string>
#include <type_traits>

// One argument of the kernel's text formatter: an int, a float or a text.
struct SFormatArg {
    enum EType { kInt, kFloat, kText };

    EType type = kInt;
    long long intValue = 0;
    double floatValue = 0.0;
    const char* text = "";

    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    SFormatArg(T value) : type(kInt), intValue(static_cast<long long>(value)) {}
    SFormatArg(float value) : type(kFloat), floatValue(value) {}
    SFormatArg(double value) : type(kFloat), floatValue(value) {}
    SFormatArg(const char* value) : type(kText), text(value != nullptr ? value : "") {}
    SFormatArg(const std::string& value) : type(kText), text(value.c_str()) {}
};

// Formats a text from a string table with the arguments into out (size bytes,
// always terminated). The text is never used as a printf format: only %d, %s,
// %f (each with optional flags, width and precision) and %% are understood;
// every other character, any other conversion and a conversion without an
// argument are copied as they stand. An argument of another kind is converted
// (a float for %d is truncated, a text for %d or %f is written as it is).
// Returns the length written.
int FormatTextSafe(const char* format, const SFormatArg* args, int count, char* out, int size);
