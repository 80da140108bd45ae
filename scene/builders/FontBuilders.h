#pragma once

#include <string>
#include <vector>

class CElement;
class CKernel;
class IVarSet;

// Fonts and scales of labels by language: lists indexed "cn" 0, "en" 1,
// "ja" 2, "ko" 3, "tw" 4; any other language changes nothing.
namespace PublicMethod {

// -1 for a language without an index.
int GetLanguageIndex(const std::string& language);
void ApplyLanguageFont(CKernel* kernel, CElement* label, const IVarSet* fonts, const IVarSet* scales,
                       const std::string& defaultFont, float defaultScale);
void ApplyLanguageFontToElements(CKernel* kernel, CElement* root, const std::vector<std::string>& names,
                                 const IVarSet* fonts, const IVarSet* scales, const std::string& defaultFont,
                                 float defaultScale);
void ApplyFontAndScale(const std::vector<CElement*>& elements, const IVarSet* fonts, const IVarSet* scales,
                       const std::string& defaultFont, int languageIndex, float defaultScale);

}  // namespace PublicMethod
