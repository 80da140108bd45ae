/*
 * Draws one buff as a skeleton or, if its setting has none, as an icon. The constructor resolves
 * both from the setting, and the skeleton's callback starts its animation; Update advances only a
 * skeleton. Draw asks for the owner's effect point afresh each time, so the buff follows its
 * owner.
 */
#include "displays/CBattleBuffDisplay.h"

#include <climits>

#include "CKernel.h"
#include "data/EmpireTables.h"
#include "defs/SSkeletonSetting.h"
#include "displays/DisplayStates.h"
#include "displays/IBuffableDisplay.h"
#include "image/knImage.h"
#include "spine/runtime/Animation.h"
#include "systems/CCommonRes.h"

CBattleBuffDisplay::CBattleBuffDisplay(IBuffableDisplay* owner, const SBuffDisplaySetting* setting, int level)
    : m_owner(owner), m_setting(setting), m_level(level) {
    if (m_setting == nullptr) return;
    if (const CKernel* kernel = CKernel::PeekInstance(); kernel != nullptr && !m_setting->Icon.empty()) {
        if (auto* res = dynamic_cast<CCommonRes*>(kernel->GetResource())) m_icon = res->GetImage(m_setting->Icon);
    }
    m_skeletonSetting = m_setting->Skel;
    if (m_skeletonSetting != nullptr) {
        CreateSkeleton(
            m_skeletonSetting, false, "",
            [this](spine::SkeletonDrawable*) {
                // A state set before the skeleton was ready is kept; 0 means none was, so it
                // waits. Clearing the pending state stops an older change from overriding it.
                const int state = m_currentState != 0 ? m_currentState : kStateWait;
                m_previousState = m_currentState;
                m_currentState = state;
                m_pendingState = 0;
                m_pendingDelay = 0.0f;
                PlayAnimation(state, 0.0f);
            },
            true);
    }
}

int CBattleBuffDisplay::GetLayer() const { return m_setting != nullptr ? m_setting->Index : 0; }

int CBattleBuffDisplay::GetDrawOrder() const { return INT_MAX; }

void CBattleBuffDisplay::Update(float dt) {
    if (m_skeletonSetting == nullptr) return;
    UpdateStates(dt);
    UpdateAnimation(0, dt, m_alpha);
}

void CBattleBuffDisplay::Draw() {
    float point[3] = {0.0f, 0.0f, 0.0f};
    if (m_owner != nullptr) m_owner->GetEffectPoint(point);
    const float rotation = 0.0f;
    const float scale = 1.0f;
    // The point is (height, Y, X), so index 2 is x; the height isn't used.
    DrawAt(point[2], point[1], rotation, scale);
}

void CBattleBuffDisplay::DrawAt(const float& x, const float& y, const float& /*rotation*/, const float& scale) {
    if (m_skeletonSetting != nullptr) {
        DrawSkeleton(x + m_skeletonSetting->OffsetX, m_skeletonSetting->OffsetY, -y - m_skeletonSetting->OffsetZ,
                     scale, 0.0f);
        return;
    }
    if (m_icon == nullptr) return;
    // The hot spot is set to the middle at each draw, as the image comes from the resource system
    // and isn't this display's own.
    m_icon->SetHotSpot(m_icon->GetSrcW() * 0.5f, m_icon->GetSrcH() * 0.5f);
    m_icon->SetDepth(-y);
    // The offset isn't scaled: x 100 draws at 122 and height -22 at any scale.
    m_icon->RenderRotated(x + kIconOffset, -kIconOffset, 0.0f, scale, scale);
}

void CBattleBuffDisplay::PlayAnimation(int state, float /*rest*/) {
    if (state == kStateCast) {
        if (const spine::Animation* cast = PlayAnimationByName(GetAnimationStateName(kStateCast), false, 1.0f))
            SetPendingState(kStateWait, cast->GetDuration());
    } else if (state == kStateWait) {
        PlayAnimationByName(GetAnimationStateName(kStateWait), true, 1.0f);
    }
}
