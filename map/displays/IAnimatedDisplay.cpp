/*
 * Loads a Spine skeleton for a display and drives it through numbered states. UpdateStates runs
 * down the delays and calls EnterState, which hands the state to the subclass's PlayAnimation;
 * that can start a track through PlayAnimationByName. UpdateAnimation advances the skeleton and
 * DrawSkeleton renders it. A load in progress is held in m_loadingSkeleton, and its completion
 * moves it to m_skeleton once it is ready.
 */
#include "displays/IAnimatedDisplay.h"

#include "CKernel.h"
#include "defs/SSkeletonSetting.h"
#include "displays/DisplayStates.h"
#include "ports/ICameraEntity.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/AnimationState.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"

namespace {

constexpr float kMapSkeletonScale = 0.4f;
// Skeletons are read in the JSON form only (no binary reader on Linux).
constexpr const char* kSkeletonFolder = "animation/";
constexpr const char* kSkeletonExtension = ".json";
constexpr const char* kAtlasExtension = ".atlas";

}  // namespace

IAnimatedDisplay::IAnimatedDisplay() = default;

// Defined here, where SkeletonDrawable is a complete type, because the unique_ptr members must be
// able to delete it.
IAnimatedDisplay::~IAnimatedDisplay() = default;

// The pending state is cleared before PlayAnimation runs, so PlayAnimation can set a new one;
// clearing it afterwards would wipe that out.
void IAnimatedDisplay::EnterState(int state, float rest) {
    m_previousState = m_currentState;
    m_currentState = state;
    m_pendingState = 0;
    m_pendingDelay = 0.0f;
    PlayAnimation(state, rest);
}

void IAnimatedDisplay::QueueState(int state, float delay) { m_queuedStates.push_back({state, delay}); }

void IAnimatedDisplay::UpdateStates(float dt) {
    // State 0 means nothing is pending. A pending state equal to the current one is not counted
    // down.
    if (m_pendingState != 0 && m_pendingState != m_currentState) {
        m_pendingDelay -= dt;
        // The overshoot goes on as the rest: a delay of 0.05 with a dt of 0.08 enters the state
        // with -0.03.
        if (m_pendingDelay <= 0.0f) EnterState(m_pendingState, m_pendingDelay);
    }
    // All delays run at the same time, not one after another. Entries that run out in the same
    // call are entered in queue order, so the last of them stays current.
    for (size_t i = 0; i < m_queuedStates.size();) {
        m_queuedStates[i].delay -= dt;
        if (m_queuedStates[i].delay > 0.0f) {
            ++i;
            continue;
        }
        // Copied before the erase, since PlayAnimation may queue more states and reallocate the
        // vector. The index stays put because the next entry has moved into this slot.
        const SQueuedState entered = m_queuedStates[i];
        m_queuedStates.erase(m_queuedStates.begin() + static_cast<std::ptrdiff_t>(i));
        EnterState(entered.state, entered.delay);
    }
}

spine::Animation* IAnimatedDisplay::PlayAnimationByName(const std::string& name, bool loop, float timeScale) {
    if (!m_skeleton) return nullptr;
    // Reads the current state, which EnterState has already set by the time PlayAnimation gets
    // here.
    if (IsStateSpeedScaled(m_currentState)) timeScale *= GetGameSpeedFactor();
    spine::AnimationState* state = m_skeleton->getAnimationState();
    const spine::TrackEntry* before = state != nullptr ? state->GetCurrent(0) : nullptr;
    m_skeleton->setAnimationWithTimeScale(name, loop, timeScale);
    // An unknown name leaves the track as it was.
    const spine::TrackEntry* after = state != nullptr ? state->GetCurrent(0) : nullptr;
    // Success is read from track 0: only an entry other than the earlier one counts as started.
    return after != nullptr && after != before ? after->animation : nullptr;
}

void IAnimatedDisplay::UpdateAnimation(int facing, float dt, float alpha) {
    // The call that uses up the delay still returns, and its overshoot is dropped. With a delay of
    // 0.1 and a dt of 0.06, two calls are skipped and the third animates.
    if (m_startDelay > 0.0f) {
        m_startDelay -= dt;
        return;
    }
    if (!m_skeleton) return;
    // A negative X scale flips the skeleton: facing 3 has bit 0 set and gives -0.4, facing 2 gives
    // 0.4.
    m_skeleton->setScaleX((facing & 1) != 0 ? -kMapSkeletonScale : kMapSkeletonScale);
    m_skeleton->setScaleY(kMapSkeletonScale);
    m_skeleton->setAlpha(alpha);
    m_skeleton->update(dt);
}

void IAnimatedDisplay::DrawSkeleton(float x, float height, float depth, float scale, float rotation) {
    if (!m_skeleton) return;
    // The camera is applied before rendering; without a kernel or a fitting camera the skeleton is
    // still rendered.
    if (const CKernel* kernel = CKernel::PeekInstance()) {
        if (auto* camera = dynamic_cast<ICameraEntity*>(kernel->GetCamera()))
            camera->ApplyCamera(m_cameraIndex);
    }
    m_skeleton->render(x, height, depth, scale, rotation);
}

void IAnimatedDisplay::CreateSkeleton(const SSkeletonSetting* setting, bool mirrored, const std::string& skin,
                                      LoadedCallback onLoaded, bool async) {
    if (setting == nullptr) return;
    std::string name = setting->Name;
    std::string binary = setting->Skel;
    // Only the skeleton file and the name change for the mirrored form; the atlas is shared by
    // both.
    if (mirrored && !setting->SkelR.empty()) {
        name += "_r";
        binary = setting->SkelR;
    }
    // The lambda takes copies of the strings, so a late completion does not need the setting any
    // more.
    const std::string atlas = setting->Atlas;
    const std::string defaultSkin = setting->Skin;
    auto completion = [this, skin, name, atlas, defaultSkin,
                       onLoaded = std::move(onLoaded)](spine::SkeletonDrawable* drawable) {
        // Runs as the other overload's onLoaded, after that one has set the default skin, so the
        // requested skin replaces it. The drawable is null here when the load failed.
        if (drawable != nullptr && !skin.empty()) {
            const spine::Skeleton* skeleton = drawable->getSkeleton();
            if (skeleton != nullptr && skeleton->GetData().FindSkin(skin) != nullptr) {
                drawable->setSkin(skin);
                m_skinMissing = false;
            } else {
                drawable->setSkin(defaultSkin);
                m_skinMissing = true;
            }
        }
        m_ownSkeleton = name != atlas && name != defaultSkin;
        if (onLoaded) onLoaded(drawable);
    };
    CreateSkeleton(name, binary, atlas, defaultSkin, setting->Scale, setting->Mix, completion, async);
}

void IAnimatedDisplay::CreateSkeleton(const std::string& name, const std::string& binaryName,
                                      const std::string& atlasName, const std::string& skin, float scale,
                                      float mix, LoadedCallback onLoaded, bool async) {
    // The old skeleton goes at once, so nothing is drawn until the new one is ready.
    m_skeleton.reset();
    m_loadingSkeleton.reset();
    spine::SkeletonCache* cache = spine::SkeletonCache::instance();
    if (cache == nullptr) {
        if (onLoaded) onLoaded(nullptr);
        return;
    }
    auto completion = [this, skin, mix, onLoaded = std::move(onLoaded)](spine::SkeletonDrawable* drawable) {
        // The cache answers missing files with an empty ready drawable,
        // which draws and plays nothing.
        const bool ready = drawable != nullptr && drawable->isReady();
        if (ready) {
            // A synchronous load completes before CreateDrawable returns.
            if (m_loadingSkeleton.get() == drawable) {
                // Asynchronous case: the drawable was parked here after CreateDrawable returned,
                // and ownership now moves over.
                m_skeleton = std::move(m_loadingSkeleton);
            } else {
                m_skeleton.reset(drawable);
            }
            if (!skin.empty()) drawable->setSkin(skin);
            drawable->setDefaultMix(mix);
        } else if (drawable != nullptr && m_loadingSkeleton.get() != drawable) {
            // A drawable that is not ready is still owned here, so it is freed with the display or
            // by the next load.
            m_loadingSkeleton.reset(drawable);
        }
        // Called last, when the skeleton is already owned and has its skin and mix, so the
        // callback can start an animation straight away.
        if (onLoaded) onLoaded(ready ? drawable : nullptr);
    };
    spine::SkeletonDrawable* made =
        cache->CreateDrawable(kSkeletonFolder + binaryName + kSkeletonExtension,
                              kSkeletonFolder + atlasName + kAtlasExtension, false, completion, name, async, scale);
    // Takes ownership only if the completion has not done so already; a second unique_ptr to the
    // same drawable would delete it twice.
    if (made != nullptr && made != m_skeleton.get() && made != m_loadingSkeleton.get()) {
        m_loadingSkeleton.reset(made);
    }
}
