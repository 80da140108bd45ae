/*
 * Plays one animation on a map skeleton, then loops "Wait" and raises a finished flag for the
 * owner to poll. The constructor starts the animation from the skeleton's ready callback,
 * PlayAnimation queues the finish state as pending, and Update drives states and animation.
 */
#include "displays/CBattleEffectDisplay.h"

#include "defs/SSkeletonSetting.h"
#include "displays/DisplayStates.h"
#include "spine/runtime/Animation.h"

CBattleEffectDisplay::CBattleEffectDisplay(CBattleMap* map, const SSkeletonSetting* setting, int state,
                                           float timeScale, int layer, const std::string& skin)
    : m_map(map), m_setting(setting), m_timeScale(timeScale > 0.0f ? timeScale : 1.0f), m_layer(layer) {
    // Without a setting no skeleton is requested, and Update returns early too, so the effect
    // stays invisible.
    if (m_setting == nullptr) return;
    CreateSkeleton(
        m_setting, false, skin,
        [this, state](spine::SkeletonDrawable*) {
            m_currentState = state != 0 ? state : kStateCast;
            m_previousState = 0;
            m_pendingState = 0;
            m_pendingDelay = 0.0f;
            PlayAnimation(m_currentState, 0.0f);
        },
        true);
}

void CBattleEffectDisplay::PlayAnimation(int state, float /*rest*/) {
    if (state == kStateFinish) {
        PlayAnimationByName(GetAnimationStateName(kStateWait), true, m_timeScale);
        m_finished = true;
        return;
    }
    std::string name = GetAnimationStateName(state);
    // The layer's character code ends the name (49 gives "Cast1").
    if (m_layer != 0) name += static_cast<char>(m_layer);
    if (const spine::Animation* played = PlayAnimationByName(name, false, m_timeScale)) {
        // The wait is the playing time: 2 seconds at time scale 2 and speed factor 1 give 1. The
        // constructor keeps the scale above zero for this division.
        SetPendingState(kStateFinish, played->GetDuration() / m_timeScale / GetGameSpeedFactor());
    } else {
        // A missing animation finishes at once; otherwise the effect would never report itself
        // finished.
        PlayAnimation(kStateFinish, 0.0f);
    }
}

void CBattleEffectDisplay::Update(float dt) {
    if (m_setting == nullptr) return;
    UpdateStates(dt);
    UpdateAnimation(m_facing, dt, 1.0f);
    m_visible = true;
}

void CBattleEffectDisplay::Draw() {
    const float rotation = 0.0f;
    const float scale = 1.0f;
    DrawAt(m_point[2], m_point[1], rotation, scale);
}

void CBattleEffectDisplay::DrawAt(const float& x, const float& y, const float& /*rotation*/, const float& scale) {
    const float offsetX = m_setting != nullptr ? m_setting->OffsetX : 0.0f;
    const float offsetY = m_setting != nullptr ? m_setting->OffsetY : 0.0f;
    // An odd facing mirrors the offset: x 100 with OffsetX 10 draws at 90, not 110.
    const float drawX = (m_facing & 1) != 0 ? x - offsetX : x + offsetX;
    DrawSkeleton(drawX, offsetY, static_cast<float>(static_cast<int>(-y)), scale, 0.0f);
}
