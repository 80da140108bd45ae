#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "displays/IRenderableDisplay.h"

struct SSkeletonSetting;

namespace spine {
class Animation;
class SkeletonDrawable;
}  // namespace spine

// A display that plays a Spine skeleton through animation states: a state
// entered now, one pending state with a delay, and a queue of states by
// delay. Every skeleton step is skipped while the skeleton is null (not
// loaded yet, or failed).
class IAnimatedDisplay : public IRenderableDisplay {
public:
    using LoadedCallback = std::function<void(spine::SkeletonDrawable*)>;

    struct SQueuedState {
        int state = 0;
        float delay = 0.0f;
    };

protected:
    std::unique_ptr<spine::SkeletonDrawable> m_skeleton;
    // An asynchronous load not yet complete.
    std::unique_ptr<spine::SkeletonDrawable> m_loadingSkeleton;
    bool m_soundEnabled = true;
    bool m_flag = false;
    int m_currentState = 0;
    int m_previousState = 0;
    int m_pendingState = 0;
    float m_pendingDelay = 0.0f;
    std::vector<SQueuedState> m_queuedStates;
    // While positive, UpdateAnimation only counts it down.
    float m_startDelay = 0.0f;
    bool m_skinMissing = false;
    bool m_ownSkeleton = false;
    // The map camera the skeleton draws with.
    int m_cameraIndex = 1;

    // Enters the state: the current one becomes the previous, the pending
    // one is cleared, then PlayAnimation with the rest of the delay (<= 0).
    void EnterState(int state, float rest);

public:
    IAnimatedDisplay();
    ~IAnimatedDisplay() override;

    // Commonly plays the state's animation and, for a one-shot state, sets
    // "Wait" pending after the animation's length.
    virtual void PlayAnimation(int state, float rest) = 0;
    // From a skeleton setting; mirrored picks its mirrored file when it has one.
    virtual void CreateSkeleton(const SSkeletonSetting* setting, bool mirrored, const std::string& skin,
                                LoadedCallback onLoaded, bool async);
    // Facing bit 0 mirrors; dt advances the skeleton.
    virtual void UpdateAnimation(int facing, float dt, float alpha);

    // "animation/<binaryName>.json" with "animation/<atlasName>.atlas".
    void CreateSkeleton(const std::string& name, const std::string& binaryName, const std::string& atlasName,
                        const std::string& skin, float scale, float mix, LoadedCallback onLoaded, bool async);
    // The started animation, or null (no skeleton, unknown name). Moving,
    // fighting and casting states run faster with the game speed.
    spine::Animation* PlayAnimationByName(const std::string& name, bool loop, float timeScale);
    void QueueState(int state, float delay);
    void SetPendingState(int state, float delay) {
        m_pendingState = state;
        m_pendingDelay = delay;
    }
    // Runs down the pending and the queued states.
    void UpdateStates(float dt);
    void DrawSkeleton(float x, float height, float depth, float scale, float rotation);

    spine::SkeletonDrawable* GetSkeleton() const { return m_skeleton.get(); }
    int GetCurrentState() const { return m_currentState; }
    int GetPreviousState() const { return m_previousState; }
    int GetPendingState() const { return m_pendingState; }
    float GetPendingDelay() const { return m_pendingDelay; }
    const std::vector<SQueuedState>& GetQueuedStates() const { return m_queuedStates; }
    void SetStartDelay(float delay) { m_startDelay = delay; }
    float GetStartDelay() const { return m_startDelay; }
    bool IsSkinMissing() const { return m_skinMissing; }
    bool HasOwnSkeleton() const { return m_ownSkeleton; }
    void SetCameraIndex(int index) { m_cameraIndex = index; }
    int GetCameraIndex() const { return m_cameraIndex; }
    void SetSoundEnabled(bool enabled) { m_soundEnabled = enabled; }
    bool IsSoundEnabled() const { return m_soundEnabled; }
};
