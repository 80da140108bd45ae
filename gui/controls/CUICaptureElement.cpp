/*
 * Renders another element into a canvas texture and draws that canvas in its own rectangle.
 * Becoming visible and, in periodic mode, the update pass call Capture, which looks up the source,
 * makes the canvas if there is none and draws into it. OnRender only shows the stored result, so
 * nothing appears before the first canvas exists.
 */
#include "controls/CUICaptureElement.h"

#include "CGuiManager.h"
#include "controls/CaptureSupport.h"
#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"

void CUICaptureElement::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_destName = node.GetAttrString("dest_item", "");
    m_periodic = node.GetAttrBool("screenCaptureFPS", false);
    m_destNotRender = node.GetAttrBool("destNotRender", true);
    m_shaderName = node.GetAttrString("shader", "");
    // Handle 0 means no shader was named; MakeCanvas then sets none on the image.
    m_shader = m_shaderName.empty() ? 0 : knGraphics::GetInstance()->LoadShader(m_shaderName, 3, 0);
    // The canvas draw does the tilt itself.
    m_use3D = m_tilt3D;
    m_tilt3D = false;
}

CElement* CUICaptureElement::FindDest() {
    CElement* dest = capture::FindSource(this, m_destName);
    // Drawing itself into its own canvas would read the target it writes.
    return dest != this ? dest : nullptr;
}

bool CUICaptureElement::MakeCanvas(const CElement& dest) {
    const float scale = CGuiManager::GetContentScale();
    const knVec2 size{dest.GetPixelSize().x / scale, dest.GetPixelSize().y / scale};
    // A source below the minimum on either side gets no canvas, and the next Capture tries again.
    if (size.x < capture::kMinSide || size.y < capture::kMinSide) return false;
    const knVec2 screen = capture::ScreenSize();
    // Screen size over source size, both in design units: a screen 1000 pixels wide at content
    // scale 2 is 500 units, so a source 250 units wide gives 2.
    m_viewScale = {screen.x / scale / size.x, screen.y / scale / size.y};
    // A zero scale counts as 1, since the canvas size is divided by it.
    const float sx = m_scale.x != 0.0f ? m_scale.x : 1.0f;
    const float sy = m_scale.y != 0.0f ? m_scale.y : 1.0f;
    m_canvasTexture = knGraphics::GetInstance()->CreateRenderTexture(static_cast<int>(size.x / sx),
                                                                     static_cast<int>(size.y / sy), 1,
                                                                     1.0f / scale / sx, 1.0f / scale / sx);
    if (!m_canvasTexture || m_canvasTexture->GetTexture() == nullptr) {
        m_canvasTexture.reset();
        return false;
    }
    knTexture* texture = m_canvasTexture->GetTexture();
    texture->SetFilter(1);
    m_canvasImage =
        std::make_unique<knImage>(texture, scale, 0.0f, 0.0f, static_cast<float>(texture->GetLogicalWidth()),
                                  static_cast<float>(texture->GetLogicalHeight()), 0.0f, 0.0f);
    // The image is new, so it needs the element's present colour and alpha.
    ApplyColor();
    m_canvasImage->SetBlendMode(2);
    m_canvasImage->SetFlip(false, true, false);
    if (m_shader != 0) m_canvasImage->SetShader(m_shader);
    return true;
}

bool CUICaptureElement::Capture() {
    CElement* dest = FindDest();
    if (dest == nullptr) {
        m_pendingTime = 0.0f;
        return false;
    }
    // The previous capture may have left the source suppressed, and it must be able to render for
    // this one. If no canvas can be made, it stays unsuppressed.
    dest->SetRenderSuppressed(false);
    // The tree's own update pass has advanced the element already.
    m_pendingTime = 0.0f;
    if (!m_canvasImage && !MakeCanvas(*dest)) return false;
    capture::DrawShifted(*dest, *this, *m_canvasTexture, m_viewScale);
    if (m_destNotRender) dest->SetRenderSuppressed(true);
    ++m_captureCount;
    return true;
}

void CUICaptureElement::OnVisibleChanged(bool visible) {
    if (visible) {
        // The next periodic update raises this to 0 and captures; after that counts 3, 6 and so on
        // do.
        m_frameCounter = -1;
        Capture();
    } else if (CElement* dest = FindDest()) {
        // Once the copy is hidden, the source has to draw itself again.
        dest->SetRenderSuppressed(false);
    }
}

void CUICaptureElement::OnUpdate(float dt) {
    CElement::OnUpdate(dt);
    if (!m_visible || !m_periodic) return;
    m_pendingTime += dt;
    ++m_frameCounter;
    if (m_frameCounter % 3 == 0) Capture();
}

void CUICaptureElement::ApplyColor() {
    if (!m_canvasImage) return;
    m_canvasImage->SetColor(m_color, -1);
    m_canvasImage->SetAlpha(m_finalAlpha, -1);
}

void CUICaptureElement::OnRender() {
    if (!m_canvasImage) return;
    knGraphics* device = knGraphics::GetInstance();
    if (m_uniformCallback) knSetGlobalUniformCallback(m_uniformCallback);
    m_canvasImage->RenderByUI_YFlip(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                                    m_renderMatrix, m_drawCallback);
    if (m_uniformCallback) {
        // Draws still queued must go out while the callback is set, so the flush comes before
        // clearing it.
        device->Flush();
        knSetGlobalUniformCallback(nullptr);
    }
}
