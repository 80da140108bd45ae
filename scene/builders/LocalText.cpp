/*
 * Looks up a text by key and fills it, either with typed printf-like arguments or with numbered
 * placeholders.
 */
#include "builders/LocalText.h"

#include <cstring>
#include <vector>

#include "builders/BuilderTools.h"
#include "util/StringUtils.h"

namespace PublicMethod {

std::string FormatPattern(const std::string& pattern, std::initializer_list<SFormatArg> args) {
    // A first guess: the pattern, the text arguments in full and 64 characters for each argument
    // plus one spare.
    size_t size = pattern.size() + 64 * (args.size() + 1);
    for (const SFormatArg& arg : args) {
        if (arg.type == SFormatArg::kText) size += std::strlen(arg.text);
    }
    // Widths and precisions can still outgrow the guess: grow until it fits.
    for (int attempt = 0; attempt < 8; ++attempt, size *= 2) {
        std::vector<char> buffer(size + 1, '\0');
        const int length = FormatTextSafe(pattern.c_str(), args.begin(), static_cast<int>(args.size()),
                                          buffer.data(), static_cast<int>(buffer.size()));
        // A length that reaches size counts as cut and is tried again with double the room. The
        // eighth try has 128 times the first size; after that the pattern comes back unfilled.
        if (length >= 0 && static_cast<size_t>(length) < size) return std::string(buffer.data(), length);
    }
    return pattern;
}

std::string FormatLocal(CKernel* kernel, const std::string& key, std::initializer_list<SFormatArg> args) {
    return FormatPattern(Localise(kernel, key), args);
}

std::string FillLocal(CKernel* kernel, const std::string& key, const std::vector<std::string>& values) {
    return ReplacePlaceholders(Localise(kernel, key).c_str(), values);
}

}  // namespace PublicMethod
