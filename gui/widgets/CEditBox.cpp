/*
 * Makes a label raise a click as soon as a touch begins on it, and reads which input type it asks
 * for.
 */
#include "widgets/CEditBox.h"

namespace {

constexpr int32_t kInputTypeCount = 3;

}  // namespace

CEditBox::CEditBox() { m_typeName = "EditBox"; }

void CEditBox::LoadFromXml(const CXmlNode& node) {
    CLabel::LoadFromXml(node);
    const int32_t type = node.GetAttrInt("inputtype", 0);
    // Types outside 0 to 2 leave the current one in place.
    if (type >= 0 && type < kInputTypeCount) m_inputType = type;
}

int CEditBox::OnEvent(const SGuiEventRecord& event) {
    if (!event.IsTouch()) return m_parent != nullptr ? m_parent->OnEvent(event) : 0;
    if (event.phase != SGuiEventRecord::kTouchBegan || !m_visible || !m_enabled) return 0;
    const SGuiRect& r = m_screenBounds;
    if (event.x >= r.x && event.y >= r.y && event.x < r.x + r.w && event.y < r.y + r.h) {
        RaiseEvent(SGuiEventRecord::kEventClick);
    }
    // Zero is returned even after a click, so the touch is not consumed.
    return 0;
}
