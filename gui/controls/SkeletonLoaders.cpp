/*
 * Starts a skeleton load on a widget and leaves the rest of the setup to a completion callback
 * that receives the drawable. The two loaders share the choice of file format but differ in how
 * they treat placement, skin and mix. The callbacks hold the widget as a plain pointer, so it must
 * still exist when they run.
 */
#include "controls/SkeletonLoaders.h"

#include <cmath>

#include "defs/SSkeletonSetting.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// A text skeleton by its "json" extension, else a binary one.
bool Load(CSkeletonAnimation& element, const SSkeletonSetting& setting,
          const CSkeletonAnimation::Done& done) {
    // "hero.json" loads as text; "hero.skel", "hero.JSON" and a name without a dot load as binary.
    const size_t dot = setting.Skel.rfind('.');
    const bool json = dot != std::string::npos && setting.Skel.substr(dot + 1) == "json";
    return json ? element.SetSkeletonJson(setting.Skel, setting.Atlas, done)
                : element.SetSkeleton(setting.Skel, setting.Atlas, done);
}

}  // namespace

namespace PublicMethod {

bool GuiInitSkeletonAnimation(CSkeletonAnimation* element, const SSkeletonSetting& setting,
                              const std::string& skin, float offsetX, float offsetY, float scale,
                              std::function<void(CSkeletonAnimation*)> onReady) {
    if (element == nullptr) return false;
    // The callback keeps its own copy, so it does not depend on the caller's setting still
    // existing.
    const SSkeletonSetting kept = setting;
    return Load(*element, setting,
                [element, kept, skin, offsetX, offsetY, scale, onReady](spine::SkeletonDrawable* drawable) {
                    // The factors multiply: a UiScale of 0.5 with a scale of 2 gives 1. Scale and
                    // offset are set even when the drawable is null.
                    const float s = kept.UiScale * scale;
                    element->SetAniScale(s, s);
                    element->SetOffset(offsetX, offsetY);
                    if (drawable != nullptr) {
                        // A mix of 0 leaves the drawable's default as it is; SetSkeletonFile
                        // passes its mix on unconditionally.
                        if (kept.Mix > 0.0f) drawable->setDefaultMix(kept.Mix);
                        if (drawable->getSkeleton() != nullptr) {
                            spine::Skin* found = nullptr;
                            if (!skin.empty() && drawable->getSkeletonData() != nullptr &&
                                drawable->getSkeletonData()->skeletonData != nullptr) {
                                found = drawable->getSkeletonData()->skeletonData->FindSkin(skin);
                            }
                            if (found != nullptr) {
                                drawable->setSkinObject(found);
                            } else {
                                // Reached when no skin was asked for and also when the name asked
                                // for is not in the data.
                                drawable->setSkin(kept.Skin);
                            }
                        }
                    }
                    // Runs with a null drawable too, so the receiver must not take a skeleton for
                    // granted.
                    if (onReady) onReady(element);
                });
}

}  // namespace PublicMethod

bool SetSkeletonFile(CSkeletonAnimation* element, const SSkeletonSetting& setting, bool mirrored) {
    if (element == nullptr) return false;
    const SSkeletonSetting kept = setting;
    return Load(*element, setting, [element, kept, mirrored](spine::SkeletonDrawable* /*drawable*/) {
        // The offset is applied even without a drawable; the steps below need its skeleton.
        element->MoveBy(kept.OffsetX, kept.OffsetY);
        spine::SkeletonDrawable* drawable = element->GetDrawable();
        if (drawable == nullptr || drawable->getSkeleton() == nullptr) return;
        // The sign depends on `mirrored` alone: a scaleX of -0.8 becomes 0.8 unmirrored and -0.8
        // mirrored.
        const float sx = std::fabs(drawable->getSkeleton()->scaleX);
        if (element->GetSkinName().empty()) drawable->setSkin(kept.Skin);
        drawable->setDefaultMix(kept.Mix);
        drawable->setScaleX(mirrored ? -sx : sx);
        element->SetAnimation("Wait", true);
    });
}
