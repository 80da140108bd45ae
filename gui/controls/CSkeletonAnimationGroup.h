#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "graphics/knRenderTexture.h"
#include "image/knImage.h"

namespace spine {
class SkeletonDrawable;
}

// A crowd of 400 members on a 20 x 20 grid, each showing the same skeleton
// in one animation of a fixed set. Only a few drawables are kept per
// animation (instances whose loops start a third of a second apart); each
// renders into its own texture once a frame, and each member draws the
// texture of the instance it follows. It owns every instance, in the pool
// or in an animation; members only point at them.
class CSkeletonAnimationGroup : public CElement {
public:
    using Done = std::function<void(spine::SkeletonDrawable*)>;

    static constexpr int kRows = 20;
    static constexpr int kColumns = 20;
    static constexpr float kPitch = 15.0f;
    static constexpr float kFirstOffset = -150.0f;
    static constexpr float kPhaseStep = 0.3333f;
    static constexpr float kPhaseTolerance = 0.1f;
    static constexpr int kShortestRest = 5;
    static constexpr int kLongestRest = 30;
    static constexpr float kMinSide = 16.0f;

    struct SInstance {
        std::unique_ptr<spine::SkeletonDrawable> drawable;
        // The animation's length when it was found, else below 0.
        float animationDuration = -1.0f;
        float time = 0.0f;
        bool gray = false;
        std::unique_ptr<knRenderTexture> renderTexture;
        std::unique_ptr<knImage> image;
        SInstance();
        ~SInstance();
    };
    struct SAnimation {
        std::string name;
        float duration = 0.0f;
        float weight = 0.0f;
        std::vector<std::unique_ptr<SInstance>> instances;
    };
    struct SMember {
        SInstance* instance = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float timer = 0.0f;
    };

protected:
    int32_t m_animationSet = 0;
    bool m_skeletonLoaded = false;
    bool m_grayscale = false;
    bool m_pma = false;
    float m_timeScale = 1.0f;
    float m_aniScaleX = 1.0f;
    float m_aniScaleY = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    std::string m_atlasFile;
    std::string m_skeletonFile;
    std::string m_skinName;
    bool m_binarySkeleton = false;
    float m_loadScale = 1.0f;
    std::deque<std::unique_ptr<SInstance>> m_pool;
    std::vector<std::unique_ptr<SAnimation>> m_animations;
    std::vector<SMember> m_members;
    // Made by the first late update that has room; the element's canvas camera.
    bool m_cameraMade = false;
    // Cancels the completion of a load still pending when the group goes.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    void OnUpdate(float dt) override;
    void OnLateUpdate(float dt) override;
    void OnRender() override;
    void ApplyColor() override;

    std::unique_ptr<SInstance> TakeInstance();
    void SetupInstance(SInstance& instance, const std::string& name, float time);
    SInstance* AcquireInstance(SAnimation& animation);
    void OnSkeletonLoaded(spine::SkeletonDrawable* drawable);
    void DestroyAll();
    // Whether the element may advance and draw this frame.
    bool IsRunning() const { return m_visible && !m_culled; }
    template <class F>
    void ForEachInstance(F&& f) {
        for (auto& animation : m_animations)
            for (auto& instance : animation->instances) f(*instance);
    }

public:
    CSkeletonAnimationGroup() { m_typeName = "SkeletonAnimationGroup"; }
    ~CSkeletonAnimationGroup() override;

    void LoadFromXml(const CXmlNode& node) override;
    bool InitWithSkeletonFile(const std::string& skeletonFile, bool binary, const std::string& atlasFile,
                              float scale, const Done& done, const std::string& name);
    void SetSkeleton(const std::string& skeletonFile, const std::string& atlasFile, const Done& done,
                     const std::string& name, float scale) {
        InitWithSkeletonFile(skeletonFile, true, atlasFile, scale, done, name);
    }
    void SetSkeletonJson(const std::string& skeletonFile, const std::string& atlasFile, const Done& done,
                         const std::string& name, float scale) {
        InitWithSkeletonFile(skeletonFile, false, atlasFile, scale, done, name);
    }
    void SetAnimationSet(int32_t row);
    void SetGrayscale(bool gray);
    virtual void SetAniScale(float x, float y);
    virtual void SetAniScaleX(float x);
    virtual void SetAniScaleY(float y);

    int32_t GetAnimationSet() const { return m_animationSet; }
    bool IsSkeletonLoaded() const { return m_skeletonLoaded; }
    bool IsBinarySkeleton() const { return m_binarySkeleton; }
    const std::string& GetSkeletonFile() const { return m_skeletonFile; }
    const std::vector<SMember>& GetMembers() const { return m_members; }
    const std::vector<std::unique_ptr<SAnimation>>& GetAnimations() const { return m_animations; }
    size_t GetPoolSize() const { return m_pool.size(); }
    // The animation a member shows; null without one.
    const SAnimation* AnimationOf(const SMember& member) const;

    // The instance count of an animation of that length.
    static int InstanceCount(float duration);
};
