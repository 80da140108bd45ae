#pragma once

#include <memory>
#include <string>

#include "graphics/knRenderTexture.h"
#include "graphics/knVertex.h"
#include "widgets/CImage.h"

// An image that renders another element of its form into a target aligned
// with itself every frame and binds it to unit 1 while it draws. The source
// is looked up by id at each capture, so one deleted in between is never
// touched. It owns its target.
class CBgMaskElement : public CImage {
protected:
    bool m_rendered = false;
    std::string m_maskName;
    std::unique_ptr<knRenderTexture> m_target;
    knVec2 m_viewScale{1.0f, 1.0f};
    knVertexTwoTex m_quad[4];

    void OnRender() override;
    void OnLateUpdate(float dt) override;
    bool Capture();

public:
    CBgMaskElement() { m_typeName = "BgMaskElement"; }
    ~CBgMaskElement() override;

    void LoadFromXml(const CXmlNode& node) override;
    void OnImageChanged() override;
    bool IsRendered() const { return m_rendered; }
    knRenderTexture* GetTarget() const { return m_target.get(); }
};
