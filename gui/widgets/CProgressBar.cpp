/*
 * Setters and loading store the value and its limits, the arrange pass turns them into a bar
 * rectangle in design units, and rendering scales that rectangle to pixels. A changed value
 * therefore shows only after the next arrange pass. Colour, alpha and gray state are pushed into
 * the two images when they change, not at draw time.
 */
#include "widgets/CProgressBar.h"

#include <algorithm>
#include <cstring>

#include "CGuiManager.h"
#include "widgets/WidgetImages.h"

namespace {

// Floor for the value range, which keeps the ratio's divisor above zero.
constexpr float kTiny = 1.1920929e-7f;
// Thinner bars than this (pixels) are not drawn.
constexpr float kMinBarPixels = 0.1f;

}  // namespace

CProgressBar::CProgressBar() {
    m_typeName = "ProgressBar";
    m_drawMode = kExtNineSlice;
}

CProgressBar::~CProgressBar() {
    widgetimages::Release(m_bar);
    widgetimages::Release(m_back);
}

void CProgressBar::SetImage(knImage*& slot, const std::string& name) {
    widgetimages::Replace(slot, name, m_drawMode);
    // A newly loaded image doesn't have the widget's colour and alpha yet.
    ApplyColor();
    SetLayoutDirty();
}

void CProgressBar::LoadFromXml(const CXmlNode& node) {
    CContentControl::LoadFromXml(node);
    SetImage(m_bar, node.GetAttrString("barimage", ""));
    SetImage(m_back, node.GetAttrString("backimage", ""));
    m_orientation = std::strcmp(node.GetAttrString("orientation", "horizontal"), "vertical") == 0
                        ? kVertical
                        : kHorizontal;
    m_minValue = node.GetAttrFloat("min", 0.0f);
    m_maxValue = node.GetAttrFloat("max", 100.0f);
    // Stored as written, without SetValue's clamp; the ratio is clamped when arranged, so 150 of
    // 100 draws a full bar.
    m_value = node.GetAttrFloat("value", 0.0f);
    m_barUseScissor = node.GetAttrBool("barUseScissor", false);
}

void CProgressBar::SetValue(float value) {
    // std::clamp needs its low bound first, so the limits are sorted: min 100 and max 0 still
    // accept 0 to 100.
    m_value = std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
    MarkArrangeDirtyUp();
}

void CProgressBar::SetMax(float value) {
    m_maxValue = value;
    MarkArrangeDirtyUp();
}

void CProgressBar::SetMin(float value) {
    m_minValue = value;
    MarkArrangeDirtyUp();
}

void CProgressBar::ArrangeChildren(knVec2& size) {
    // With min 0, max 200 and value 50 the ratio is 0.25. When min equals max, a value at the
    // limit gives 0 and one clearly above it gives 1.
    const float ratio =
        std::clamp((m_value - m_minValue) / std::max(m_maxValue - m_minValue, kTiny), 0.0f, 1.0f);
    m_barX = 0.0f;
    if (m_orientation == kVertical) {
        m_barWidth = size.x;
        m_barHeight = ratio * size.y;
        // Keeps the bar's foot on the bottom edge: at height 80 and ratio 0.25 the bar is 20 high
        // and starts at 60.
        m_barY = size.y - m_barHeight;
    } else {
        m_barWidth = ratio * size.x;
        m_barHeight = size.y;
        m_barY = 0.0f;
    }
    CContentControl::ArrangeChildren(size);
}

void CProgressBar::OnRender() {
    const SGuiEdges& r = m_localRect;
    if (m_back != nullptr)
        m_back->RenderByUI(r.left, r.top, r.right, r.bottom, m_renderMatrix,
                           static_cast<EExtMode>(m_drawMode));
    const float s = CGuiManager::GetContentScale();
    // Written as negated comparisons so that a NaN size also draws nothing.
    if (m_bar == nullptr || !(m_barWidth * s > kMinBarPixels) || !(m_barHeight * s > kMinBarPixels)) return;
    if (!m_barUseScissor) {
        int32_t mode = m_drawMode;
        const bool shorter = m_orientation == kVertical ? m_barHeight * s < m_bar->GetSrcH()
                                                        : m_barWidth * s < m_bar->GetSrcW();
        // A nine-sliced bar shorter than its picture would overlap its own ends.
        if (mode == kExtNineSlice && shorter) mode = kExtStretch;
        const float left = r.left + m_barX * s;
        const float top = r.top + m_barY * s;
        m_bar->RenderByUI(left, top, left + m_barWidth * s, top + m_barHeight * s, m_renderMatrix,
                          static_cast<EExtMode>(mode));
        return;
    }
    // The whole bar, revealed from where the stretched bar would start.
    const SGuiRect clip{m_drawOrigin.x + m_barX * s, m_drawOrigin.y + m_barY * s, m_barWidth * s,
                        m_barHeight * s};
    SGuiRect saved;
    // When PushClip fails nothing is drawn and PopClip must not run; otherwise PopClip gets back
    // the clip saved here.
    if (!PushClip(clip, saved)) return;
    m_bar->RenderByUI(r.left, r.top, r.right, r.bottom, m_renderMatrix, static_cast<EExtMode>(m_drawMode));
    PopClip(saved);
}

void CProgressBar::ApplyColor() {
    for (knImage* image : {m_bar, m_back}) {
        if (image == nullptr) continue;
        image->SetColor(m_color, -1);
        image->SetAlpha(m_finalAlpha, -1);
    }
}

void CProgressBar::OnEnableChanged() {
    // Without this flag the images keep their gray state, but the base class is told of the change
    // either way.
    if (m_grayWhenDisabled) {
        for (knImage* image : {m_bar, m_back}) {
            if (image != nullptr) image->SetGray(!m_enabled);
        }
    }
    CContentControl::OnEnableChanged();
}
