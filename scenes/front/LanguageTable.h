#pragma once

#include <string>

// The five languages the options offer, in their fixed order: the code the
// settings store, the suffix of the badge "ui_text_<suffix>.png" and the
// language's own name.
namespace FrontEnd {

struct SLanguageRow {
    const char* code;
    const char* suffix;
    const char* nativeName;
};

inline constexpr SLanguageRow kLanguages[] = {
    {"cn", "zhs", "简体中文"}, {"en", "en", "English"},   {"ja", "jp", "日本語"},
    {"ko", "ko", "한국어"},    {"tw", "zht", "繁體中文"},
};
inline constexpr int kLanguageCount = static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0]));

// The row of the code; -1 when none has it.
int FindLanguage(const std::string& code);
// The badge of a row ("" outside the table).
std::string LanguageImage(int index);

}  // namespace FrontEnd
