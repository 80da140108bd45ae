#pragma once

#include <cstdint>
#include <memory>

#include "CElement.h"
#include "graphics/knRenderTexture.h"
#include "image/knImage.h"

// A snapshot of the game world, taken when a screen asks for it, drawn
// flipped into the element's rectangle. It owns its target and sprite.
class CSceneBox : public CElement {
protected:
    std::unique_ptr<knRenderTexture> m_captureTexture;
    std::unique_ptr<knImage> m_captureSprite;
    int32_t m_shader = 0;

    void OnRender() override;
    void ApplyColor() override;

public:
    CSceneBox();
    ~CSceneBox() override;

    void LoadFromXml(const CXmlNode& node) override;
    // Draws the world into the device-size target (made on first use).
    void CaptureScene();
    knImage* GetCaptureSprite() const { return m_captureSprite.get(); }
    knRenderTexture* GetCaptureTexture() const { return m_captureTexture.get(); }
    int32_t GetShader() const { return m_shader; }
};

// A scene box that takes its snapshot every frame while shown and plays a
// short radial blur over it, then hides itself. The blurred copy is drawn
// into an eighth-size target and bound to unit 1 while the box draws.
class CSceneBox_RadialBlur : public CSceneBox {
public:
    static constexpr const char* kBlurProgram = "radialBlur3_down";

protected:
    std::unique_ptr<knRenderTexture> m_blurTexture;
    int32_t m_blurShader = 0;
    knVec2 m_worldCenter;
    knVec2 m_center{0.5f, 0.5f};
    float m_param[3] = {1.0f, 0.0f, 0.25f};
    float m_elapsed = 0.0f;
    // The kernel counts this box among the shown radial blurs.
    bool m_counted = false;

    void OnVisibleChanged(bool visible) override;
    void OnRender() override;
    void OnLateUpdate(float dt) override;
    void InstallUniforms() const;
    void BlurPass();

public:
    CSceneBox_RadialBlur() { m_typeName = "SceneBox_RadialBlur"; }
    ~CSceneBox_RadialBlur() override;

    // Seconds of the ramp at the camera's smoothing (0.1 without a camera).
    static float RampDuration();
    void SetWorldCenter(float x, float y) { m_worldCenter = {x, y}; }
    knVec2 GetCenter() const { return m_center; }
    const float* GetParam() const { return m_param; }
    float GetElapsed() const { return m_elapsed; }
    knRenderTexture* GetBlurTexture() const { return m_blurTexture.get(); }
};

// Draws a picture held in a render texture, as a scene box does; the
// screens give it the picture.
class CScreenshot : public CElement {
protected:
    std::unique_ptr<knRenderTexture> m_texture;
    std::unique_ptr<knImage> m_sprite;
    int32_t m_shader = 0;

    void OnRender() override;
    void ApplyColor() override;

public:
    CScreenshot();
    ~CScreenshot() override;

    void LoadFromXml(const CXmlNode& node) override;
    // Takes the target and shows it whole.
    void SetPicture(std::unique_ptr<knRenderTexture> texture);
};

// A blurred copy of the whole screen (the world, with "blurui" also the
// screens and the GUI), taken once after each loading through a half-size
// and then a quarter-size target; the box shows the part under itself.
class CBlurryBox : public CElement {
protected:
    bool m_captured = false;
    bool m_blurUi = false;
    std::unique_ptr<knRenderTexture> m_blurTexture;
    std::unique_ptr<knImage> m_blurSprite;
    int m_captureCount = 0;

    void OnRender() override;
    void OnUpdate(float dt) override;
    void ApplyColor() override;
    void Capture();

public:
    CBlurryBox();
    ~CBlurryBox() override;

    void LoadFromXml(const CXmlNode& node) override;
    bool IsCaptured() const { return m_captured; }
    int GetCaptureCount() const { return m_captureCount; }
    knImage* GetBlurSprite() const { return m_blurSprite.get(); }
};
