/*
 * Gives the screen builders null-tolerant helpers for showing text and pictures, plus a few string
 * and lookup functions. The setters find out the real widget type with dynamic_cast and skip
 * elements of a type they do not handle. Lookups chain from the kernel to the "Multiplayer" entity
 * and from there to its banks, with null passed along at every step.
 */
#include "builders/BuilderTools.h"

#include <cstdarg>
#include <cstdio>

#include "CKernel.h"
#include "image/CImageResource.h"
#include "ports/IPlayerBanks.h"
#include "systems/CTextSystem.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

namespace PublicMethod {

void SetVisibleOf(const CElement* root, const char* name, bool visible) {
    if (CElement* element = FindChild(root, name)) element->SetVisible(visible);
}

void SetRawText(CElement* label, const std::string& text) {
    if (auto* typed = dynamic_cast<CLabel*>(label)) {
        typed->SetString(text);
    } else if (label != nullptr) {
        label->SetText(text);
    }
}

void SetTextKey(CElement* label, const std::string& key) {
    if (label != nullptr) label->SetText(key);
}

// Tries CImage first, then GUI::CButton; an element of another type, or null, stays as it is.
void SetImageName(CElement* element, const std::string& image) {
    if (auto* picture = dynamic_cast<CImage*>(element)) {
        picture->SetImage(image);
    } else if (auto* button = dynamic_cast<GUI::CButton*>(element)) {
        button->SetImages(image);
    }
}

void SetImageOf(const CElement* root, const char* name, const std::string& image) {
    SetImageName(FindChild(root, name), image);
}

void SetTextureOf(CElement* element, const std::string& file) {
    if (auto* picture = dynamic_cast<CImage*>(element)) picture->SetTexture(file);
}

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return {};
    // vsnprintf returns the length the full text would have, not what it wrote. A 600-character
    // result is therefore cut to the 511 characters that fit before the terminator.
    return std::string(buffer, static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length)
                                                                           : sizeof buffer - 1);
}

std::string Localise(CKernel* kernel, const std::string& key) {
    if (kernel == nullptr || kernel->GetTextSystem() == nullptr) return {};
    return kernel->GetTextSystem()->GetString(key.c_str());
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::string WithPngSuffix(const std::string& name) {
    static const std::string kSuffix = ".png";
    // The size test comes first, since size() - 4 would wrap around for a shorter name. The match
    // is case-sensitive: "a.png" stays, while "a" and "a.PNG" both gain ".png".
    const bool has = name.size() >= kSuffix.size() &&
                     name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    return has ? name : name + kSuffix;
}

bool HasImage(const std::string& name) {
    CImageResource* images = CImageResource::GetInstance();
    return images != nullptr && images->HasImage(name);
}

IPlayerBanks* GetPlayerBanks(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<IPlayerBanks*>(kernel->GetEntity("Multiplayer")) : nullptr;
}

const CGeneralBank* GetGeneralBank(CKernel* kernel) {
    IPlayerBanks* banks = GetPlayerBanks(kernel);
    return banks != nullptr ? banks->GetGeneralBank() : nullptr;
}

const CTroopBank* GetTroopBank(CKernel* kernel) {
    IPlayerBanks* banks = GetPlayerBanks(kernel);
    return banks != nullptr ? banks->GetTroopBank() : nullptr;
}

}  // namespace PublicMethod
