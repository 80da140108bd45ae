/*
 * Resolves a setting, troop or effect name to a row of the skeleton table and loads that row's
 * files into a widget. ShowSkeletonEffect goes through ShowSkeleton, which shares
 * GuiInitSkeletonAnimation with LoadTroopSkeleton; that step picks the final setting and skin, and
 * LoadSkeletonFiles then starts the load. Scale, offset, mix and skin are applied in the ready
 * callback, because they need the loaded drawable or belong with it. A bool result of false means
 * that nothing was started.
 */
#include "builders/SkeletonBuilders.h"

#include <vector>

#include "CKernel.h"
#include "controls/SkeletonLoaders.h"
#include "data/TroopTables.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/SSkeletonSetting.h"
#include "file/knFileUtils.h"
#include "ports/IScheduler.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"
#include "widgets/CSkeletonAnimation.h"

namespace PublicMethod {

namespace {

constexpr float kTroopSoundDelay = 0.5f;

// Filters the troop table by id and takes the first match. A null kernel, missing tables or an
// unknown id all give null, so a caller that gets a row also knows its kernel is not null.
const STroopSetting* TroopById(CKernel* kernel, int troopId) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    std::vector<const STroopSetting*> found;
    GetTroopSettings(*data, &found,
                     [troopId](const STroopSetting* row) { return row != nullptr && row->Id == troopId; });
    return found.empty() ? nullptr : found.front();
}

}  // namespace

std::string SkeletonFileOf(const std::string& stem) {
    const std::string binary = "animation/" + stem + ".bin";
    knFileUtils* files = knFileUtils::GetInstance();
    // The binary is used only when it is really present; without it, or without file utils, the
    // json name is returned unchecked.
    if (files != nullptr && files->IsFileExist(binary)) return binary;
    return "animation/" + stem + ".json";
}

std::string AtlasFileOf(const std::string& stem) { return "animation/" + stem + ".atlas"; }

bool GuiInitSkeletonAnimation(CSkeletonAnimation* element, const SSkeletonSetting* setting,
                              const std::string& skin, float offsetX, float offsetY, float scale,
                              SkeletonReady onReady) {
    if (element == nullptr) return false;
    // Hiding keeps the widget from showing an earlier skeleton under a setting that names no
    // files.
    if (setting == nullptr || setting->Skel.empty() || setting->Atlas.empty()) {
        element->Hide();
        return false;
    }
    const SSkeletonSetting* used = setting;
    std::string usedSkin = skin;
    // RefSkins maps a skin name to the name of another setting. If that setting can't be found,
    // the original setting and skin stay in use.
    const auto ref = setting->RefSkins.find(skin);
    const CKernel* kernel = CKernel::PeekInstance();
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (ref != setting->RefSkins.end() && data != nullptr) {
        if (const SSkeletonSetting* other = FindSkeletonSetting(*data, ref->second)) {
            used = other;
            // The skin name belonged to the first setting; left empty, it lets the callback fall
            // through to the new setting's own Skin.
            usedSkin.clear();
        }
    }
    element->Show();
    // The callback holds a copy, so it does not depend on the table row still being there when it
    // runs. The element is held as a plain pointer and must outlive the load.
    const SSkeletonSetting kept = *used;
    auto ready = [element, kept, usedSkin, offsetX, offsetY, scale,
                  onReady = std::move(onReady)](spine::SkeletonDrawable* drawable) {
        // The table's UiScale multiplies the caller's scale: 0.5 and 2 give 1. The setting's Scale
        // is a separate factor that goes to the loader. Scale, offset and onReady are handled even
        // when the drawable is null.
        const float s = kept.UiScale * scale;
        element->SetAniScale(s, s);
        element->SetOffset(offsetX, offsetY);
        if (drawable != nullptr) {
            if (kept.Mix > 0.0f) drawable->setDefaultMix(kept.Mix);
            spine::Skin* found = nullptr;
            const spine::SpinSkeletonData* shared = drawable->getSkeletonData();
            // The skin is looked up first, so an unknown name falls back to the setting's Skin
            // instead of being set blindly. With neither, the drawable keeps the skin it has.
            if (!usedSkin.empty() && shared != nullptr && shared->skeletonData != nullptr) {
                found = shared->skeletonData->FindSkin(usedSkin);
            }
            if (found != nullptr) {
                drawable->setSkinObject(found);
            } else if (!kept.Skin.empty()) {
                drawable->setSkin(kept.Skin);
            }
        }
        if (onReady) onReady(element);
    };
    return LoadSkeletonFiles(element, *used, ready);
}

bool LoadSkeletonFiles(CSkeletonAnimation* element, const SSkeletonSetting& setting,
                       const std::function<void(spine::SkeletonDrawable*)>& ready) {
    const std::string file = SkeletonFileOf(setting.Skel);
    const std::string atlas = AtlasFileOf(setting.Atlas);
    // The length test comes first because size() - 4 is unsigned and would wrap on a shorter name.
    const bool binary = file.size() > 4 && file.compare(file.size() - 4, 4, ".bin") == 0;
    return binary ? element->SetSkeleton(file, atlas, ready, setting.Scale)
                  : element->SetSkeletonJson(file, atlas, ready, setting.Scale);
}

bool ShowSkeleton(CSkeletonAnimation* element, const SSkeletonSetting* setting, const std::string& skin,
                  SkeletonReady onReady, float scale) {
    if (element == nullptr) return false;
    if (setting == nullptr) {
        element->Hide();
        return false;
    }
    return GuiInitSkeletonAnimation(element, setting, skin, setting->UiOffsetX, setting->UiOffsetY, scale,
                                    std::move(onReady));
}

bool ShowSkeletonEffect(CKernel* kernel, CSkeletonAnimation* element, const std::string& settingName,
                        const std::string& skin, uint8_t flag, SkeletonReady onReady) {
    if (element == nullptr) return false;
    // Set before the lookup, so the tag holds the flag even when the setting is unknown and the
    // element ends up hidden.
    element->SetTag(flag);
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const SSkeletonSetting* setting = data != nullptr ? FindSkeletonSetting(*data, settingName) : nullptr;
    return ShowSkeleton(element, setting, skin, std::move(onReady), 1.0f);
}

bool LoadTroopSkeleton(CKernel* kernel, CSkeletonAnimation* element, const STroopSetting* troop,
                       const std::string& skin, int displayIndex, SkeletonReady onReady, float scale) {
    // Unlike ShowSkeleton, a missing skeleton leaves the element as it was and does not hide it.
    if (element == nullptr || troop == nullptr || troop->Skeleton == nullptr) return false;
    const SSkeletonSetting* skeleton = troop->Skeleton;
    // The index counts from 1: with two sub ids, 1 reads the first, 2 the second, and 0 or 3 keeps
    // the troop's own skeleton. Testing for above 0 first keeps the subtraction below from
    // wrapping.
    if (displayIndex > 0 && static_cast<size_t>(displayIndex) <= troop->SubDisplayIds.size()) {
        const STroopSetting* stand =
            TroopById(kernel, troop->SubDisplayIds[static_cast<size_t>(displayIndex) - 1]);
        if (stand != nullptr && stand->Skeleton != nullptr) skeleton = stand->Skeleton;
    }
    return GuiInitSkeletonAnimation(element, skeleton, skin, troop->Skeleton->UiOffsetX,
                                    troop->Skeleton->UiOffsetY, scale, std::move(onReady));
}

void RestartSkeleton(CSkeletonAnimation* element) {
    if (element == nullptr) return;
    element->Show();
    // Rewinding before Play makes a skeleton that stopped midway start over.
    element->Rewind();
    element->Play();
}

float GetSkeletonAnimationDuration(const CSkeletonAnimation* element, const std::string& animation) {
    // The drawable exists only once the skeleton is loaded, so asking before the ready callback
    // gives 0.
    const spine::SkeletonDrawable* drawable = element != nullptr ? element->GetDrawable() : nullptr;
    const spine::Skeleton* skeleton = drawable != nullptr ? drawable->getSkeleton() : nullptr;
    if (skeleton == nullptr) return 0.0f;
    const spine::Animation* found = skeleton->GetData().FindAnimation(animation);
    return found != nullptr ? found->GetDuration() : 0.0f;
}

void PlayTroopSound(CKernel* kernel, int troopId) {
    const STroopSetting* troop = TroopById(kernel, troopId);
    if (troop == nullptr || troop->AttackSound.empty()) return;
    // The kernel needs no null test here, since TroopById finds no troop without one. Without a
    // scheduler the sound is dropped.
    if (auto* scheduler = dynamic_cast<IScheduler*>(kernel->GetScheduler())) {
        scheduler->SchedulePlaySound(kTroopSoundDelay, troop->AttackSound);
    }
}

}  // namespace PublicMethod
