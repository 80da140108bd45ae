/*
 * Searches the language table by exact code; the -1 of a failed search gives an empty badge name
 * in LanguageImage.
 */
#include "front/LanguageTable.h"

namespace FrontEnd {

int FindLanguage(const std::string& code) {
    for (int i = 0; i < kLanguageCount; ++i) {
        if (code == kLanguages[i].code) return i;
    }
    return -1;
}

std::string LanguageImage(int index) {
    if (index < 0 || index >= kLanguageCount) return {};
    return std::string("ui_text_") + kLanguages[index].suffix + ".png";
}

}  // namespace FrontEnd
