#pragma once

#include <memory>
#include <string>

#include "base/knRef.h"
#include "ports/IGuideSystem.h"

class IGuideTouchContext;
class knImage;
class knText;
class knTexture;

// The system "GuideSystem": the tutorial guidance drawn over everything (a
// shade with a lit hole on the target, a pulsing frame, a bouncing arrow, a
// hint text) and, while a step is shown, the kernel's touch filter that lets
// only a tap on the target through. The target belongs to the movie action
// that set it. Main thread only.
class CGuideSystem : public IGuideSystem {
public:
    static constexpr uint32_t kShadeColor = 0x7F000000u;
    static constexpr uint32_t kHintColor = 0xFF00FFFFu;
    static constexpr const char* kHintFont = "font_text_4o";

private:
    IGuideTouchContext* m_context = nullptr;
    CKernel* m_kernel = nullptr;
    bool m_tutorialMode = false;
    bool m_blockTouches = false;
    std::unique_ptr<knText> m_hintText;
    knRefPtr<knTexture> m_shadeTexture;
    std::unique_ptr<knImage> m_shadeImage;
    knRefPtr<knTexture> m_frameTexture;
    std::unique_ptr<knImage> m_frameImage;
    knRefPtr<knTexture> m_arrowTexture;
    std::unique_ptr<knImage> m_arrowImage;
    float m_bouncePhase = 0.0f;
    int m_bounceDirection = -1;
    float m_shadeAlpha = 0.0f;
    float m_shadeX = 0.0f;
    float m_shadeY = 0.0f;
    float m_shadeScaleX = 0.0f;
    float m_shadeScaleY = 0.0f;
    bool m_artLoaded = false;

    // The shade, frame and arrow pictures, loaded when a step first needs
    // them rather than at the start, before the first frame.
    void LoadArt();
    void DrawShade(float alpha);
    // Deletes the kernel's touch filter.
    void RemoveFilter();

public:
    static constexpr float kTapInterval = 0.2f;

    CGuideSystem();
    ~CGuideSystem() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    // Shows the context's step and installs its touch filter.
    void SetGuide(IGuideTouchContext* context);
    // Ends the step of that context (null: of any).
    void EndGuide(IGuideTouchContext* context);
    // Ends any step, its touch filter too.
    void ClearGuide() override;

    void SetTutorialMode(bool on) { m_tutorialMode = on; }
    void SetBlockTouches(bool on) { m_blockTouches = on; }
    IGuideTouchContext* GetContext() const { return m_context; }
    float GetBouncePhase() const { return m_bouncePhase; }
    float GetShadeAlpha() const { return m_shadeAlpha; }
    float GetShadeScaleX() const { return m_shadeScaleX; }
    float GetShadeScaleY() const { return m_shadeScaleY; }
    // Each loads the pictures first when no step has drawn yet.
    knTexture* GetShadeTexture() {
        LoadArt();
        return m_shadeTexture.Get();
    }
    knTexture* GetFrameTexture() {
        LoadArt();
        return m_frameTexture.Get();
    }
    knTexture* GetArrowTexture() {
        LoadArt();
        return m_arrowTexture.Get();
    }
    bool IsArtLoaded() const { return m_artLoaded; }

    bool HasTarget() const override { return m_context != nullptr; }
    // The tutorial mode: touches closer than kTapInterval are dropped.
    bool IsShading() const override { return m_tutorialMode; }
    bool IsBlockingAllTouches() const override { return m_blockTouches; }
};
