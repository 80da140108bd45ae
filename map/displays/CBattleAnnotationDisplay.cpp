/*
 * Plays the cast skeleton of one annotation: a looping wait animation broken by single casts at
 * random intervals. OnRefresh creates the skeleton, and its callback starts the loop and the first
 * countdown; until then Update stops early. Update moves one signed timer, which counts up to zero
 * while waiting and down to zero while a cast plays. Draw reads the camera mode that DrawAt then
 * uses to choose the axes.
 */
#include "displays/CBattleAnnotationDisplay.h"

#include <cmath>

#include "defs/SSkeletonSetting.h"
#include "displays/DisplayStates.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "spine/runtime/Animation.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

CBattleAnnotationDisplay::CBattleAnnotationDisplay(CBattleAnnotationInfo& annotation) : m_annotation(&annotation) {}

void CBattleAnnotationDisplay::ScheduleCast() {
    const float minTime = m_annotation->GetCastMinTime();
    if (minTime < 0.0f) {
        m_castTimer = kNoCast;
        return;
    }
    // Seconds become whole milliseconds for the draw, and the sign marks waiting: a minimum of 2 s
    // and a maximum of 5 s may draw 3200, which sets the timer to -3.2. If the maximum isn't above
    // the minimum, the minimum is used without a draw.
    const int lo = static_cast<int>(minTime * 1000.0f);
    const int hi = static_cast<int>(m_annotation->GetCastMaxTime() * 1000.0f);
    const int drawn = lo < hi ? m_annotation->GetBattle().GetHost().RandRange(lo, hi) : lo;
    m_castTimer = -static_cast<float>(drawn) / 1000.0f;
}

void CBattleAnnotationDisplay::OnRefresh() {
    const SSkeletonSetting* setting = m_annotation->GetCastSkeleton();
    if (setting == nullptr) return;
    CreateSkeleton(
        setting, false, m_annotation->GetCastSkin(),
        [this](spine::SkeletonDrawable*) {
            PlayAnimationByName(GetAnimationStateName(kStateWait), true, 1.0f);
            ScheduleCast();
        },
        true);
}

void CBattleAnnotationDisplay::Update(float dt) {
    RefreshNowIfPending();
    if (!m_skeleton) return;
    UpdateStates(dt);
    if (m_castTimer <= 0.0f) {
        m_castTimer += dt;
        if (m_castTimer > 0.0f) {
            m_castTimer = 0.0f;
            // The cast's own length becomes the positive countdown, so the wait loop resumes when
            // it has played out.
            if (const spine::Animation* cast = PlayAnimationByName(GetAnimationStateName(kStateCast), false, 1.0f))
                m_castTimer = cast->GetDuration();
        }
    } else {
        m_castTimer -= dt;
        if (m_castTimer <= 0.0f) {
            PlayAnimationByName(GetAnimationStateName(kStateWait), true, 1.0f);
            ScheduleCast();
        }
    }
    // The sign of the scale is passed on here and its size in DrawAt, which is why that takes the
    // absolute value.
    UpdateAnimation(m_annotation->GetScale() < 0.0f ? 1 : 0, dt, 1.0f);
}

void CBattleAnnotationDisplay::Draw() {
    m_cameraIndex = m_annotation->GetCameraMode();
    const float rotation = static_cast<float>(m_annotation->GetRotation()) * kPi / 180.0f;
    const float scale = m_annotation->GetScale();
    const SBattlePointF centre = m_annotation->GetCell().GetCenter();
    DrawAt(centre.X, centre.Y, rotation, scale);
}

void CBattleAnnotationDisplay::DrawAt(const float& x, const float& y, const float& rotation, const float& scale) {
    const SSkeletonSetting* setting = m_annotation->GetCastSkeleton();
    const float offsetX = setting != nullptr ? setting->OffsetX : 0.0f;
    const float offsetY = setting != nullptr ? setting->OffsetY : 0.0f;
    const float drawX = x + offsetX + static_cast<float>(m_annotation->GetOffsetX());
    const float lift = offsetY + static_cast<float>(m_annotation->GetOffsetY());
    if (m_cameraIndex == 1) {
        DrawSkeleton(drawX, lift, -y, std::fabs(scale), rotation);
    } else {
        DrawSkeleton(drawX, y + lift, 0.0f, std::fabs(scale), rotation);
    }
}

void CBattleAnnotationDisplay::PlayAnimation(int state, float /*rest*/) {
    // Here the return to waiting goes through the pending state, without touching the cast timer.
    if (state == kStateCast) {
        if (const spine::Animation* cast = PlayAnimationByName(GetAnimationStateName(kStateCast), false, 1.0f))
            SetPendingState(kStateWait, cast->GetDuration());
    } else if (state == kStateWait) {
        PlayAnimationByName(GetAnimationStateName(kStateWait), true, 1.0f);
    }
}
