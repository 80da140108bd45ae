#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "CElement.h"
#include "graphics/knGlobalUniforms.h"
#include "image/knImage.h"

// A live copy of another element of the same form, rendered into the
// element's canvas when shown and, with "screenCaptureFPS", every third
// frame. The captured element is looked up by id at each capture, so one
// deleted in between is never touched.
class CUICaptureElement : public CElement {
protected:
    std::string m_destName;
    std::string m_shaderName;
    bool m_destNotRender = true;
    int32_t m_shader = 0;
    bool m_use3D = false;
    knVec2 m_viewScale{1.0f, 1.0f};
    bool m_periodic = false;
    int32_t m_frameCounter = 0;
    float m_pendingTime = 0.0f;
    int m_captureCount = 0;
    knGlobalUniformCallback m_uniformCallback;
    knImage::Hook m_drawCallback;

    void OnVisibleChanged(bool visible) override;
    void OnRender() override;
    void OnUpdate(float dt) override;
    void ApplyColor() override;
    bool MakeCanvas(const CElement& dest);

public:
    CUICaptureElement() { m_typeName = "UICaptureElement"; }
    ~CUICaptureElement() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    // Renders the captured element into the canvas; false when nothing was drawn.
    bool Capture();
    CElement* FindDest();
    void SetUniformCallback(knGlobalUniformCallback callback) { m_uniformCallback = std::move(callback); }
    void SetDrawCallback(knImage::Hook hook) { m_drawCallback = std::move(hook); }
    int GetCaptureCount() const { return m_captureCount; }
    const knImage* GetCanvasImage() const { return m_canvasImage.get(); }
};
