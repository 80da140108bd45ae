/*
 * Looks up bones, slots, skins, events and animations by exact name with a linear scan; the first
 * match wins, and null means there is none. The vectors keep ownership of what is returned.
 */
#include "spine/runtime/SkeletonData.h"

#include "spine/runtime/Animation.h"
#include "spine/runtime/Skin.h"

namespace spine {

namespace {

template <class T>
T* FindNamed(const std::vector<std::unique_ptr<T>>& items, const String& name) {
    for (const auto& item : items) {
        if (item->name == name) return item.get();
    }
    return nullptr;
}

}  // namespace

// Defined here because the header only forward declares Skin and Animation, and unique_ptr needs
// the complete types to delete them.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

BoneData* SkeletonData::FindBone(const String& boneName) const { return FindNamed(bones, boneName); }
SlotData* SkeletonData::FindSlot(const String& slotName) const { return FindNamed(slots, slotName); }
Skin* SkeletonData::FindSkin(const String& skinName) const { return FindNamed(skins, skinName); }
EventData* SkeletonData::FindEvent(const String& eventName) const { return FindNamed(events, eventName); }

Animation* SkeletonData::FindAnimation(const String& animationName) const {
    for (const auto& animation : animations) {
        if (animation->GetName() == animationName) return animation.get();
    }
    return nullptr;
}

}  // namespace spine
