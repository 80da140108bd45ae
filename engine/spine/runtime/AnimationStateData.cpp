/*
 * Stores fade times under ordered pairs of animation pointers, so a time set for A to B does not
 * apply to B to A.
 */
#include "spine/runtime/AnimationStateData.h"

#include "spine/runtime/Animation.h"
#include "spine/runtime/SkeletonData.h"

namespace spine {

// Setting the same pair again replaces its time.
void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) {
    m_mixes[{from, to}] = duration;
}

bool AnimationStateData::SetMix(const String& fromName, const String& toName, float duration) {
    const Animation* from = m_skeletonData.FindAnimation(fromName);
    const Animation* to = m_skeletonData.FindAnimation(toName);
    if (from == nullptr || to == nullptr) return false;
    SetMix(from, to, duration);
    return true;
}

// An explicit time of 0 counts as found and overrides defaultMix.
float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    const auto found = m_mixes.find({from, to});
    return found == m_mixes.end() ? defaultMix : found->second;
}

}  // namespace spine
