/*
 * Resolves one font and one scale from per-language lists and sets them on a group of labels. The
 * kernel's "Language" setting becomes a list index, and both entry points that take a kernel end
 * in ApplyFontAndScale, which does the setting.
 */
#include "builders/FontBuilders.h"

#include "CElement.h"
#include "CKernel.h"
#include "util/IVarSet.h"

namespace PublicMethod {

namespace {

// The position of a code is its index into the callers' lists, so reordering the codes would shift
// which language gets which font and scale.
constexpr const char* kLanguages[] = {"cn", "en", "ja", "ko", "tw"};

int CurrentLanguageIndex(CKernel* kernel) {
    return kernel != nullptr ? GetLanguageIndex(kernel->GetSettings().GetString("Language")) : -1;
}

}  // namespace

int GetLanguageIndex(const std::string& language) {
    for (int i = 0; i < static_cast<int>(std::size(kLanguages)); ++i) {
        if (language == kLanguages[i]) return i;
    }
    return -1;
}

void ApplyFontAndScale(const std::vector<CElement*>& elements, const IVarSet* fonts, const IVarSet* scales,
                       const std::string& defaultFont, int languageIndex, float defaultScale) {
    if (languageIndex < 0) return;
    std::string font = defaultFont;
    // A list that is too short, or an empty entry, keeps the default. With three fonts given, "ko"
    // (index 3) gets defaultFont.
    if (fonts != nullptr && languageIndex < fonts->GetCount()) {
        const char* entry = fonts->GetString(languageIndex);
        if (entry != nullptr && entry[0] != '\0') font = entry;
    }
    float scale = defaultScale;
    // A scale of zero or below counts as not given and leaves defaultScale in force.
    if (scales != nullptr && languageIndex < scales->GetCount() && scales->GetFloat(languageIndex) > 0.0f)
        scale = scales->GetFloat(languageIndex);
    for (CElement* element : elements) {
        if (element == nullptr) continue;
        element->SetFont(font);
        element->SetScale(scale);
    }
}

void ApplyLanguageFont(CKernel* kernel, CElement* label, const IVarSet* fonts, const IVarSet* scales,
                       const std::string& defaultFont, float defaultScale) {
    if (label == nullptr) return;
    ApplyFontAndScale({label}, fonts, scales, defaultFont, CurrentLanguageIndex(kernel), defaultScale);
}

void ApplyLanguageFontToElements(CKernel* kernel, CElement* root, const std::vector<std::string>& names,
                                 const IVarSet* fonts, const IVarSet* scales, const std::string& defaultFont,
                                 float defaultScale) {
    if (root == nullptr) return;
    std::vector<CElement*> found;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        if (CElement* element = root->FindElement(name)) found.push_back(element);
    }
    // The index is read once for the whole group, so the labels found share one font and scale.
    const int index = CurrentLanguageIndex(kernel);
    if (!found.empty() && index >= 0)
        ApplyFontAndScale(found, fonts, scales, defaultFont, index, defaultScale);
}

}  // namespace PublicMethod
