#pragma once

#include <cstdint>

class CElement;
class CKernel;
struct SGemstoneSetting;
struct SItemSetting;

// The information panel of a selected item (name, picture on its quality
// back, description list) and its gem-stone variant (source and bonus cells).
namespace PublicMethod {

inline constexpr uint32_t kItemDescColour = 0xff554c3au;

void FillItemInfoPanel(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item);
// A piece's effect list ("sclv_effect_info" of panel) takes the room of the
// info box down to 10 above below's top.
void FitEffectListAbove(CElement* panel, const CElement* info, const CElement* below);
void FillGemstoneInfoPanel(CKernel* kernel, CElement* panel, const SItemSetting* item);
void SetItemSourceText(CKernel* kernel, CElement* label, int itemId);
void FillGemstonePropRows(CKernel* kernel, CElement* repeater, const SGemstoneSetting* gemstone);

}  // namespace PublicMethod
