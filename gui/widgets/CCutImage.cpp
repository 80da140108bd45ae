/*
 * Draws an image with a strip removed from one side by narrowing the sprite's texture rectangle
 * for the length of one draw. LoadFromXml or SetCut supplies the side and ratio that OnRender
 * reads.
 */
#include "widgets/CCutImage.h"

#include "util/StringUtils.h"

namespace {

struct SCutName {
    const char* name;
    int32_t side;
};

const SCutName kCutNames[] = {
    {"left", CCutImage::kCutLeft},
    {"right", CCutImage::kCutRight},
    {"top", CCutImage::kCutTop},
    {"bottom", CCutImage::kCutBottom},
};

}  // namespace

CCutImage::CCutImage() { m_typeName = "CutImage"; }

void CCutImage::LoadFromXml(const CXmlNode& node) {
    CImage::LoadFromXml(node);
    const char* cut = node.GetAttrString("cut", "");
    // A missing or unknown name leaves no cut, whatever side was set before.
    m_cutSide = kCutNone;
    for (const SCutName& row : kCutNames) {
        if (StrEqualNoCase(row.name, cut)) m_cutSide = row.side;
    }
    m_ratio = node.GetAttrFloat("ratio", 0.0f);
}

void CCutImage::OnRender() {
    if (m_sprite == nullptr || m_ratio >= 1.0f) return;
    const float left = m_localRect.left;
    const float top = m_localRect.top;
    if (m_ratio <= 0.0f || m_cutSide == kCutNone) {
        m_sprite->RenderByUI(left, top, m_renderMatrix);
        return;
    }
    const float x = m_sprite->GetSrcX();
    const float y = m_sprite->GetSrcY();
    const float w = m_sprite->GetSrcW();
    const float h = m_sprite->GetSrcH();
    const float hotX = m_sprite->GetHotX();
    const float hotY = m_sprite->GetHotY();
    const bool horizontal = m_cutSide == kCutLeft || m_cutSide == kCutRight;
    // A ratio of 0.25 on a width of 100 keeps 75 and removes 25.
    const float kept = (1.0f - m_ratio) * (horizontal ? w : h);
    const float removed = (horizontal ? w : h) - kept;
    switch (m_cutSide) {
        case kCutLeft:
            m_sprite->SetTextureRect(x + removed, y, kept, h);
            // The hot spot moves with the new left edge, so the kept part does not slide into the
            // gap. Right and bottom cuts leave the origin alone and need no such shift.
            m_sprite->SetHotSpot(hotX - removed, hotY);
            break;
        case kCutRight:
            m_sprite->SetTextureRect(x, y, kept, h);
            break;
        case kCutTop:
            m_sprite->SetTextureRect(x, y + removed, w, kept);
            m_sprite->SetHotSpot(hotX, hotY - removed);
            break;
        default:
            m_sprite->SetTextureRect(x, y, w, kept);
            break;
    }
    ApplyColor();
    m_sprite->RenderByUI(left, top, m_renderMatrix);
    // The next frame reads its full size from the sprite, so without restoring it the cut would
    // compound: 100, 75, then 56.25.
    m_sprite->SetTextureRect(x, y, w, h);
    m_sprite->SetHotSpot(hotX, hotY);
    ApplyColor();
}
