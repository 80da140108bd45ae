/*
 * Looks up the skeleton setting named by the first argument, has its files loaded and starts the
 * animation once the loader hands over a drawable. OnEntry only requests the load; the ready
 * callback sets m_secondsLeft, and OnUpdate counts that down and removes the scene. Until the
 * callback has run the counter stays at kNotStarted, which keeps OnUpdate from closing a scene
 * that is still loading.
 */
#include "common/CScenePlayAnimation.h"

#include <string>

#include "CKernel.h"
#include "base/knLog.h"
#include "builders/SkeletonBuilders.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/SSkeletonSetting.h"
#include "ports/ISceneManager.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationState.h"
#include "util/CVarSet.h"
#include "widgets/CSkeletonAnimation.h"

CScenePlayAnimation::CScenePlayAnimation() { m_name = kName; }

bool CScenePlayAnimation::Init(CKernel* /*kernel*/) { return true; }

bool CScenePlayAnimation::Exit(CKernel* /*kernel*/) { return true; }

void CScenePlayAnimation::Fail(const char* why, const std::string& name) {
    KN_LOG_WARNING("ScenePlayAnimation: %s %s; the screen goes", why, name.c_str());
    if (ISceneManager* manager = GetSceneManager()) manager->RemoveScene(m_name);
}

bool CScenePlayAnimation::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_play_animation", true)) {
        Fail("no form", "form_play_animation");
        return false;
    }
    const int count = arguments.GetCount();
    const char* settingName = count > 0 ? arguments.GetString(0) : nullptr;
    const char* animationName = count > 1 ? arguments.GetString(1) : nullptr;
    const float timeScale = count > 2 ? arguments.GetFloat(2) : 1.0f;
    const float extra = count > 3 ? arguments.GetFloat(3) : 0.0f;
    const std::string name = settingName != nullptr ? settingName : "";
    const std::string animation = animationName != nullptr ? animationName : "";
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SSkeletonSetting* setting = data != nullptr ? FindSkeletonSetting(*data, name) : nullptr;
    auto* element = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim"));
    if (setting == nullptr || element == nullptr || setting->Skel.empty() || setting->Atlas.empty()) {
        Fail("no skeleton setting", name);
        return true;
    }
    const std::string skin = setting->Skin;
    // The callback may run after OnEntry has returned, so it holds copies of the strings and
    // numbers. The raw element is touched only once the alive handle has found the scene.
    auto ready = [alive = GetAliveHandle(), element, skin, animation, timeScale,
                  extra](spine::SkeletonDrawable* drawable) {
        auto* play = alive.Get<CScenePlayAnimation>();
        if (play == nullptr || drawable == nullptr) return;
        if (!skin.empty()) drawable->setSkin(skin);
        drawable->setAnimationWithTimeScale(animation, false, timeScale);
        float duration = 0.0f;
        if (const spine::AnimationState* state = drawable->getAnimationState()) {
            const spine::TrackEntry* entry = state->GetCurrent(0);
            if (entry != nullptr && entry->animation != nullptr) duration = entry->animation->GetDuration();
        }
        // A faster time scale shortens the wait: a 3 s animation at scale 2 with 0.5 extra gives 2
        // s. A scale of zero or below would break the division, so the plain duration counts.
        // Without a track entry the duration is 0 and only the extra time remains.
        play->m_secondsLeft = extra + (timeScale > 0.0f ? duration / timeScale : duration);
        element->Show();
    };
    if (!PublicMethod::LoadSkeletonFiles(element, *setting, ready)) Fail("no skeleton for", name);
    return true;
}

void CScenePlayAnimation::OnUpdate(CKernel* /*kernel*/, float dt) {
    // The sentinel is a power of two and so exact as a float, which makes the equality test
    // reliable.
    if (m_secondsLeft == kNotStarted || m_closing) return;
    m_secondsLeft -= dt;
    if (m_secondsLeft <= 0.0f) {
        m_secondsLeft = 0.0f;
        if (ISceneManager* manager = GetSceneManager()) manager->RemoveScene(m_name);
    }
}
