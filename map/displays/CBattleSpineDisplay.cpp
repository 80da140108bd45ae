/*
 * Plays one skeleton at a point, driven by a state number. The constructor requests the skeleton,
 * OnLoaded starts the first animation, and Update then advances states and animation each frame.
 * Draw waits for m_updated, which OnLoaded or the first Update sets.
 */
#include "displays/CBattleSpineDisplay.h"

#include "defs/SSkeletonSetting.h"
#include "displays/DisplayStates.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"

CBattleSpineDisplay::CBattleSpineDisplay(const SSkeletonSetting* setting, int state, const std::string& skin,
                                         bool async)
    : m_setting(setting) {
    if (m_setting == nullptr) return;
    // The state is captured by value because an async load may call back after the constructor has
    // returned.
    CreateSkeleton(
        m_setting, false, skin, [this, state](spine::SkeletonDrawable* drawable) { OnLoaded(drawable, state); },
        async);
}

void CBattleSpineDisplay::OnLoaded(spine::SkeletonDrawable* /*drawable*/, int state) {
    m_currentState = state != 0 ? state : kStateWait;
    // Reset before PlayAnimation, because a start in the cast state schedules a pending return to
    // Wait.
    m_previousState = 0;
    m_pendingState = 0;
    m_pendingDelay = 0.0f;
    PlayAnimation(m_currentState, 0.0f);
    UpdateAnimation(0, 0.0f, m_alpha);
    m_updated = true;
}

void CBattleSpineDisplay::SetSkin(const std::string& skin) {
    if (m_skeleton) m_skeleton->setSkin(skin);
}

void CBattleSpineDisplay::Update(float dt) {
    if (m_setting == nullptr) return;
    UpdateStates(dt);
    UpdateAnimation(0, dt, m_alpha);
    m_updated = true;
}

void CBattleSpineDisplay::Draw() {
    if (!m_updated) return;
    const float rotation = 0.0f;
    DrawAt(m_point[2], m_point[1], rotation, m_scale);
}

void CBattleSpineDisplay::DrawAt(const float& x, const float& y, const float& /*rotation*/, const float& scale) {
    const float offsetX = m_setting != nullptr ? m_setting->OffsetX : 0.0f;
    const float offsetY = m_setting != nullptr ? m_setting->OffsetY : 0.0f;
    // Camera 1 puts the point's y, negated, on the third axis and keeps only OffsetY on the
    // second. With y 40 and OffsetY 5 that is (5, -40) instead of (45, 0).
    if (m_cameraIndex == 1) {
        DrawSkeleton(x + offsetX, offsetY, -y, scale, 0.0f);
    } else {
        DrawSkeleton(x + offsetX, y + offsetY, 0.0f, scale, 0.0f);
    }
}

void CBattleSpineDisplay::PlayAnimation(int state, float /*rest*/) {
    if (state == kStateCast) {
        // Without a cast animation no return is scheduled.
        if (const spine::Animation* cast = PlayAnimationByName(GetAnimationStateName(kStateCast), false, 1.0f))
            SetPendingState(kStateWait, cast->GetDuration());
    } else if (state == kStateWait) {
        PlayAnimationByName(GetAnimationStateName(kStateWait), true, 1.0f);
    }
}
