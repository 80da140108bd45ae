#pragma once

#include <cstdint>
#include <string>

#include "CElement.h"

class CGeneralBank;
class CKernel;
class CTroopBank;
class IPlayerBanks;

// Small pieces the screen builders share: finding children by name and
// setting what they show. Every one accepts null elements (then does nothing).
namespace PublicMethod {

template <class T = CElement>
T* FindChild(const CElement* root, const char* name) {
    return root != nullptr ? dynamic_cast<T*>(root->FindElement(name)) : nullptr;
}

void SetVisibleOf(const CElement* root, const char* name, bool visible);
// A literal text on a label (a key on any other element).
void SetRawText(CElement* label, const std::string& text);
// A string-table key on a label.
void SetTextKey(CElement* label, const std::string& key);
// The image of a CImage or both images of a button.
void SetImageName(CElement* element, const std::string& image);
void SetImageOf(const CElement* root, const char* name, const std::string& image);
// A texture file on a CImage.
void SetTextureOf(CElement* element, const std::string& file);

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The localised text of a key (the key when absent; "" without a text system).
std::string Localise(CKernel* kernel, const std::string& key);
// True for a plain file name: not empty, no "/" or "\\", not "." or "..".
bool IsPlainName(const std::string& name);
// The picture's file name: ".png" added unless the name ends in it already.
std::string WithPngSuffix(const std::string& name);
// Whether the image resource knows the name.
bool HasImage(const std::string& name);

// The current player's banks; null without a player.
IPlayerBanks* GetPlayerBanks(CKernel* kernel);
const CGeneralBank* GetGeneralBank(CKernel* kernel);
const CTroopBank* GetTroopBank(CKernel* kernel);

}  // namespace PublicMethod
