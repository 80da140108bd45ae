#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CKernel;
class CSkeletonAnimation;
struct SSkeletonSetting;
namespace spine {
class SkeletonDrawable;
}
struct STroopSetting;

// Putting Spine skeletons of the skeleton table into skeleton widgets. The
// setting's stems name the files: "animation/<skel>.bin" (its ".json" when no
// binary file exists) and "animation/<atlas>.atlas". Null arguments do
// nothing; a setting without files only hides the element.
namespace PublicMethod {

using SkeletonReady = std::function<void(CSkeletonAnimation*)>;

// The skeleton file of a stem as the bundle holds it.
std::string SkeletonFileOf(const std::string& stem);
std::string AtlasFileOf(const std::string& stem);
// Starts loading the setting's skeleton and atlas at its scale, binary or
// json by the file's ending; ready runs once the drawable is there.
bool LoadSkeletonFiles(CSkeletonAnimation* element, const SSkeletonSetting& setting,
                       const std::function<void(spine::SkeletonDrawable*)>& ready);

// A "ref-skins" entry naming the skin swaps in that setting and drops the skin.
bool GuiInitSkeletonAnimation(CSkeletonAnimation* element, const SSkeletonSetting* setting,
                              const std::string& skin, float offsetX, float offsetY, float scale,
                              SkeletonReady onReady);
// The setting's own "ui-offset-x" and "ui-offset-y".
bool ShowSkeleton(CSkeletonAnimation* element, const SSkeletonSetting* setting, const std::string& skin,
                  SkeletonReady onReady, float scale);
// The setting by name, at scale 1; the flag byte goes into the element's tag.
bool ShowSkeletonEffect(CKernel* kernel, CSkeletonAnimation* element, const std::string& settingName,
                        const std::string& skin, uint8_t flag, SkeletonReady onReady);
// The troop's skeleton, or, for a display index n above 0, that of its n-th
// "SubDisplayIds" troop when that one has a skeleton; the offsets are always
// the troop's own skeleton's.
bool LoadTroopSkeleton(CKernel* kernel, CSkeletonAnimation* element, const STroopSetting* troop,
                       const std::string& skin, int displayIndex, SkeletonReady onReady, float scale);
// Shows the element and plays its skeleton from the start.
void RestartSkeleton(CSkeletonAnimation* element);
// Seconds of the named animation of the loaded skeleton; 0 when anything is missing.
float GetSkeletonAnimationDuration(const CSkeletonAnimation* element, const std::string& animation);
// The troop's "AttackSound" through the scheduler, 0.5 s later.
void PlayTroopSound(CKernel* kernel, int troopId);

}  // namespace PublicMethod
