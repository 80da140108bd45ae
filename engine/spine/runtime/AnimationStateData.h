#pragma once

#include <map>
#include <utility>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class Animation;
class SkeletonData;

// Cross-fade times between animations of one skeleton data.
class AnimationStateData {
    SkeletonData& m_skeletonData;
    std::map<std::pair<const Animation*, const Animation*>, float> m_mixes;

public:
    // Seconds of every change that has no time of its own.
    float defaultMix = 0.0f;

    explicit AnimationStateData(SkeletonData& skeletonData) : m_skeletonData(skeletonData) {}

    SkeletonData& GetSkeletonData() const { return m_skeletonData; }
    void SetMix(const Animation* from, const Animation* to, float duration);
    // False when either animation is unknown.
    bool SetMix(const String& fromName, const String& toName, float duration);
    float GetMix(const Animation* from, const Animation* to) const;
};

}  // namespace spine
