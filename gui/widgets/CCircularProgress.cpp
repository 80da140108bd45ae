/*
 * Shows a value as a swept sector of one image over another. SetValue only stores the limited
 * value and marks the arrangement dirty; ArrangeChildren turns it into m_sweep and m_radius, and
 * OnRender draws from those. A new value therefore shows only after the next arrange pass. Colour,
 * alpha and gray are kept in the images themselves, so they are pushed to both when they change.
 */
#include "widgets/CCircularProgress.h"

#include <algorithm>

#include "image/CImageResource.h"
#include "image/knImage.h"
#include "util/knMath.h"

namespace {

// The radian attribute, else the degree one converted, else the fallback.
float ReadAngle(const CXmlNode& node, const char* radian, const char* degree, float fallback) {
    // Presence decides, not the value: a radian attribute of 0 still wins over a degree one. A
    // degree value of 90 gives about 1.571.
    if (node.FindAttribute(radian) != nullptr) return node.GetAttrFloat(radian, fallback);
    if (node.FindAttribute(degree) != nullptr) return knDegreesToRadians(node.GetAttrFloat(degree, 0.0f));
    return fallback;
}

}  // namespace

CCircularProgress::CCircularProgress() {
    m_typeName = "CircularProgress";
    m_drawMode = 0;
}

CCircularProgress::~CCircularProgress() {
    Release(m_barImage);
    Release(m_backImage);
}

void CCircularProgress::Release(knImage*& image) {
    if (image == nullptr) return;
    CImageResource::GetInstance()->ReleaseImage(image);
    delete image;
    image = nullptr;
}

void CCircularProgress::LoadFromXml(const CXmlNode& node) {
    CContentControl::LoadFromXml(node);
    SetBarImage(node.GetAttrString("barimage", ""));
    SetBackImage(node.GetAttrString("backimage", ""));
    // The range is read before the value, because SetValue limits against it.
    m_min = node.GetAttrFloat("min", 0.0f);
    m_max = node.GetAttrFloat("max", 100.0f);
    m_begin = ReadAngle(node, "beginradian", "beginangle", m_begin);
    m_end = ReadAngle(node, "endradian", "endangle", m_end);
    SetValue(node.GetAttrFloat("value", 0.0f));
    ApplyColor();
}

void CCircularProgress::SetValue(float value) {
    // The lower limit is applied last, so it wins if the range is reversed: 50 with min 100 and
    // max 0 becomes 0, then 100.
    m_value = std::max(std::min(value, m_max), m_min);
    MarkArrangeDirtyUp();
}

void CCircularProgress::SetBarImage(const std::string& name) {
    Release(m_barImage);
    m_barImage = CImageResource::GetInstance()->CreateImage(name, static_cast<EExtMode>(m_drawMode));
    // The new image has not yet been given this widget's colour and alpha.
    ApplyColor();
    SetLayoutDirty();
}

void CCircularProgress::SetBackImage(const std::string& name) {
    Release(m_backImage);
    m_backImage = CImageResource::GetInstance()->CreateImage(name, static_cast<EExtMode>(m_drawMode));
    ApplyColor();
    SetLayoutDirty();
}

void CCircularProgress::MeasureChildren(const knVec2& constraint, knVec2& result) {
    CElement::MeasureChildren(constraint, result);
}

void CCircularProgress::ArrangeChildren(knVec2& size) {
    // A value of 25 in 0..100 gives 0.25, a sweep of about 1.571 over the default full turn. When
    // min equals max the value equals them too, so the fraction is 0 / kMinRange = 0. An end angle
    // below the begin angle gives a negative sweep.
    const float fraction = std::clamp((m_value - m_min) / std::max(m_max - m_min, kMinRange), 0.0f, 1.0f);
    m_sweep = fraction * (m_end - m_begin);
    m_radius = m_barImage != nullptr ? m_barImage->GetSrcW() * 0.5f : 0.0f;
    CElement::ArrangeChildren(size);
}

void CCircularProgress::OnRender() {
    // The back image goes first so that the sector lies on top of it.
    if (m_backImage != nullptr) {
        m_backImage->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                                m_renderMatrix, static_cast<EExtMode>(m_drawMode));
    }
    if (m_barImage != nullptr) m_barImage->RenderSectorByUI(m_renderMatrix, m_sweep, m_begin, m_radius);
}

void CCircularProgress::ApplyColor() {
    for (knImage* image : {m_barImage, m_backImage}) {
        if (image == nullptr) continue;
        image->SetColor(m_color, -1);
        image->SetAlpha(m_finalAlpha, -1);
    }
}

void CCircularProgress::OnEnableChanged() {
    if (m_grayWhenDisabled) {
        for (knImage* image : {m_barImage, m_backImage}) {
            if (image != nullptr) image->SetGray(!m_enabled);
        }
    }
    CElement::OnEnableChanged();
}
