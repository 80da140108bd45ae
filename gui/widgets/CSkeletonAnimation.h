#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CElement.h"

namespace spine {
class SkeletonDrawable;
}

// One Spine skeleton inside the layout, drawn at the element's anchor
// point. The skeleton and its atlas load through the skeleton cache (in the
// background unless "resource_mt" is off); the settings are applied when the
// skeleton is ready. The element owns its drawable, so a completion never
// outlives it. Main thread only.
class CSkeletonAnimation : public CElement {
public:
    using Done = std::function<void(spine::SkeletonDrawable*)>;
    static constexpr const char* kLowMemoryFolder = "animation/";
    static constexpr const char* kLowMemoryPrefix = "animation/[mini]";

protected:
    bool m_grayscale = false;
    bool m_loop = true;
    bool m_pma = false;
    bool m_updateWhenInvisible = false;
    bool m_allowLowMemory = false;
    float m_timeScale = 1.0f;
    float m_aniScaleX = 1.0f;
    float m_aniScaleY = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    std::unique_ptr<spine::SkeletonDrawable> m_drawable;
    std::string m_atlasFile;
    std::string m_skeletonFile;
    std::string m_skinName;
    std::string m_animationName;
    bool m_binary = false;

    void OnUpdate(float dt) override;
    void OnRender() override;
    void ApplyColor() override;
    // The settings, once the drawable is ready.
    void OnSkeletonReady(spine::SkeletonDrawable* drawable, const Done& done);

public:
    CSkeletonAnimation();
    ~CSkeletonAnimation() override;

    void LoadFromXml(const CXmlNode& node) override;

    virtual void SetAniScale(float x, float y);
    virtual void SetAniScaleX(float x);
    float GetAniScaleX() const { return m_aniScaleX; }
    virtual void SetAniScaleY(float y);
    float GetAniScaleY() const { return m_aniScaleY; }

    // True when the cache gave a drawable (which may become ready later).
    bool InitWithSkeletonFile(const std::string& skeletonFile, bool binary, const std::string& atlasFile,
                              float scale, const Done& done, const std::string& extra);
    bool SetSkeleton(const std::string& skeletonFile, const std::string& atlasFile,
                     const Done& done = nullptr, float scale = 1.0f, const std::string& caller = "");
    bool SetSkeletonJson(const std::string& skeletonFile, const std::string& atlasFile,
                         const Done& done = nullptr, float scale = 1.0f, const std::string& caller = "");
    void SetAnimation(const std::string& name, bool loop);
    void SetSkin(const std::string& name);
    void Play();
    void Pause();
    void Stop();
    void Rewind();

    // The reduced asset of a name under "animation/" on low-memory devices;
    // other names are left as they are.
    static std::string LowMemoryName(const std::string& name);

    spine::SkeletonDrawable* GetDrawable() const { return m_drawable.get(); }
    const std::string& GetSkeletonFile() const { return m_skeletonFile; }
    // The drawing offset of the skeleton, design units.
    void SetOffset(float x, float y) {
        m_offsetX = x;
        m_offsetY = y;
    }
    float GetOffsetX() const { return m_offsetX; }
    float GetOffsetY() const { return m_offsetY; }
    const std::string& GetSkinName() const { return m_skinName; }
    const std::string& GetAtlasFile() const { return m_atlasFile; }
    bool IsBinary() const { return m_binary; }
    void SetUpdateWhenInvisible(bool on) { m_updateWhenInvisible = on; }
    // The stored playing speed; the drawable's speed becomes it too.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_timeScale; }
    // The loop flag, passed on to the drawable.
    void SetLoop(bool loop);
    bool IsLoop() const { return m_loop; }
    // The premultiplied-alpha flag, passed on to the drawable.
    void SetPremultipliedAlpha(bool on);
    bool IsPremultipliedAlpha() const { return m_pma; }
};
