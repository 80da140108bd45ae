#include "widgets/CRepeaterItem.h"

#include "SGuiEventRecord.h"

void CRepeaterItem::UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    // The cell where the transform would put it, as the culling test sees it.
    const float left = parentPosition.x + GetX();
    const float top = parentPosition.y + GetY();
    const float right = left + m_arrangedSize.x;
    const float bottom = top + m_arrangedSize.y;
    const SGuiRect& k = clipRect;
    const bool outside =
        !m_noCulling && (right + kCullDistance < k.x || bottom + kCullDistance < k.y ||
                         k.x + k.w + kCullDistance < left || k.y + k.h + kCullDistance < top);
    if (outside) {
        // Laid out again, with its whole subtree, when it comes back.
        m_parked = true;
        m_culled = true;
        m_transformDirty = true;
        return;
    }
    const bool returning = m_parked;
    m_parked = false;
    CElement::UpdateTransform(parentPosition, clipRect, force || returning);
}

void CRepeaterItem::Render() {
    if (!m_parked) CElement::Render();
}

int CRepeaterItem::OnTouch(const SGuiEventRecord& event) {
    // A new touch cannot land on a row out of view; one that began on it
    // still moves and ends there.
    if (m_parked && event.IsTouch() && event.phase == SGuiEventRecord::kTouchBegan) return kTouchIgnored;
    return CElement::OnTouch(event);
}
