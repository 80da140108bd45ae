#pragma once

#include <functional>
#include <string>

#include "CElement.h"
#include "base/knRef.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "resource/ResourceLoaded.h"

class knTexture;

// The identity under which one image's asynchronous requests are filed.
// Going away drops its waiting texture requests (through ResourceLoaded).
class CImageResourceLoaded : public ResourceLoaded {
public:
    CImageResourceLoaded() = default;
    ~CImageResourceLoaded() override = default;
};

// Shows one picture, from a texture file or an image-sheet entry, loaded at
// once or in the background (a pending load makes the element not ready).
// It owns its sprite and one reference of a texture file's texture. A new
// request cancels the one still pending, and destruction cancels what is
// left, so a completion only reaches a living image for its latest request.
// Main thread only.
class CImage : public CElement {
public:
    using TextureDone = std::function<void(knTexture*)>;
    using ImageDone = std::function<void(knImage*)>;

protected:
    knRefPtr<knTexture> m_texture;
    knImage* m_sprite = nullptr;
    int32_t m_shader = 0;
    bool m_gray = false;
    int32_t m_blend = 2;
    int32_t m_texmap = 0;
    bool m_textureLoading = false;
    bool m_imageLoading = false;
    std::string m_pendingName;
    // The image or texture name last asked for (empty when cleared).
    std::string m_sourceName;
    knTextureRect m_textureRect;
    CImageResourceLoaded m_loadOwner;

    void OnEnableChanged() override;
    void OnRender() override;
    void ApplyColor() override;
    void SetGrayByParent(bool gray) override;

    // Drops the requests still pending.
    void CancelPending();
    // Starts the load of m_pendingName; `done` follows the install.
    void StartTextureLoad(const TextureDone& done);
    // Gives the sprite the blend mode, the draw mode and the shader or grey.
    void DressSprite();

public:
    CImage();
    ~CImage() override;

    void LoadFromXml(const CXmlNode& node) override;
    void SetAlpha(float alpha) override { CElement::SetAlpha(alpha); }
    void SetColor(uint32_t rgba) override { CElement::SetColor(rgba); }
    void MeasureChildren(const knVec2& constraint, knVec2& result) override {
        CElement::MeasureChildren(constraint, result);
    }
    void ArrangeChildren(knVec2& size) override { CElement::ArrangeChildren(size); }

    // Called after a new picture was installed.
    virtual void OnImageChanged() {}
    virtual void ApplyTexture(knRefPtr<knTexture> texture);
    virtual void ApplyImage(knImage* image);

    void SetTexture(const std::string& name, const TextureDone& done = nullptr);
    // A rectangle of the texture (width or height below 1 runs to its edge);
    // false for an empty name. The flag is not used.
    bool SetTexture(const std::string& name, const knTextureRect& rect, bool flag);
    void SetImage(const std::string& name, const ImageDone& done = nullptr);
    void SetImageWithMargin(const std::string& name, const SGuiEdges& margin, int32_t drawMode);
    void InitImage(const std::string& id, const SGuiEdges& margin, const std::string& imageName,
                   int32_t drawMode);
    void InitTexture(const std::string& id, const SGuiEdges& margin, const std::string& textureName,
                     const knTextureRect& rect);
    void InitTexture(const SGuiEdges& margin, const std::string& textureName, const knTextureRect& rect);
    void SetDrawMode(int32_t mode, float left, float top, float right, float bottom);
    void SetGray(bool gray);
    void ReleaseImage();

    knImage* GetSprite() const { return m_sprite; }
    knTexture* GetTexture() const { return m_texture.Get(); }
    bool IsGray() const { return m_gray; }
    int32_t GetShader() const { return m_shader; }
    int32_t GetBlend() const { return m_blend; }
    bool IsLoading() const { return m_textureLoading || m_imageLoading; }
    const knTextureRect& GetTextureRect() const { return m_textureRect; }
    const std::string& GetSourceName() const { return m_sourceName; }
};

// An image that draws only a wipe of its picture, `radian` round from the top.
class CSectorImage : public CImage {
protected:
    float m_radian = 0.0f;

    void OnRender() override;

public:
    CSectorImage();
    void LoadFromXml(const CXmlNode& node) override;
    void SetRadian(float radian) { m_radian = radian; }
    float GetRadian() const { return m_radian; }
};
