#pragma once

#include <functional>
#include <string>

struct SSkeletonSetting;
class CSkeletonAnimation;

// The screens' ways of loading a skeleton of the skeleton definitions into
// a single skeleton widget, each with the completion it hands to the load.
namespace PublicMethod {

// The screens' load: scale = the setting's "ui-scale" x scale, the given
// offsets, the setting's mix, the skin (looked up by name, else the
// setting's), then onReady with the element. False when nothing loads.
bool GuiInitSkeletonAnimation(CSkeletonAnimation* element, const SSkeletonSetting& setting,
                              const std::string& skin, float offsetX, float offsetY, float scale,
                              std::function<void(CSkeletonAnimation*)> onReady);

}  // namespace PublicMethod

// The battle screens' load: moved by the setting's offsets, the setting's
// skin (unless the widget names one) and mix, facing left when mirrored,
// playing "Wait". False when nothing loads.
bool SetSkeletonFile(CSkeletonAnimation* element, const SSkeletonSetting& setting, bool mirrored);
