/*
 * Stacks its children from top to bottom, in two steps that share m_contentOffset. ArrangeChildren
 * sizes the children, works out the group's own size where that depends on them, and stores how
 * far down the stack starts; UpdateTransform then walks the children and gives each its origin
 * below the one before. Hidden children take no room in either step.
 */
#include "widgets/CVGroup.h"

#include <algorithm>
#include <cmath>

#include "widgets/StackAlign.h"

namespace {

// Resize-by-children groups first arrange their children in at least this room.
constexpr float kResizeRoom = 1024.0f;

}  // namespace

CVGroup::CVGroup() { m_typeName = "VGroup"; }

void CVGroup::LoadFromXml(const CXmlNode& node) {
    m_gap = node.GetAttrFloat("gap", 0.0f);
    m_noAlign = node.GetAttrBool("noAlign", false);
    m_hLayoutAlign =
        stackalign::Read(stackalign::kHorizontal, node.GetAttrString("hlayoutalign", "center"), kAlignCenter);
    m_vLayoutAlign =
        stackalign::Read(stackalign::kVertical, node.GetAttrString("vlayoutalign", "top"), kAlignTop);
    CGroup::LoadFromXml(node);
}

void CVGroup::ArrangeChildrenAt(const knVec2& size) {
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (!m_noAlign) {
            // Overrides the child's own alignment. Vertically it has to be top, because
            // UpdateTransform does the stacking through the origin; another value would shift the
            // child a second time.
            child->SetHAlign(m_hLayoutAlign);
            child->SetVAlign(kAlignTop);
        }
        child->Arrange(size, !m_visible);
    }
}

void CVGroup::ArrangeChildren(knVec2& size) {
    knVec2 room = size;
    if (m_resizeWByChildren && room.x < kResizeRoom) room.x = kResizeRoom;
    if (m_resizeHByChildren && room.y < kResizeRoom) room.y = kResizeRoom;
    ArrangeChildrenAt(room);

    knVec2 out = size;
    bool widthChanged = false;
    if (m_resizeWByChildren) {
        float extent = 0.0f;
        for (const std::unique_ptr<CElement>& child : m_children) {
            if (!child->IsVisible()) continue;
            extent = std::max(extent, child->GetMarginRect().left + child->GetArrangedSize().x);
        }
        extent += m_extendW;
        // NaN marks a size that was not given; a given width acts as the lower limit.
        if (!std::isnan(m_width) && extent < m_width) extent = m_width;
        if (std::fabs(out.x - extent) > 1.0f) {
            out.x = extent;
            widthChanged = true;
        }
    }

    float run = 0.0f;
    int visible = 0;
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (!child->IsVisible()) continue;
        run += child->GetMarginRect().top + child->GetArrangedSize().y * child->GetScale().y;
        ++visible;
    }
    // Gaps lie between visible children only: three of height 40 with a gap of 10 at scale 1 make
    // a run of 140.
    if (visible > 1) run += m_gap * m_scale.y * static_cast<float>(visible - 1);

    // Goes negative when the children need more than the height, and a bottom-aligned stack then
    // starts above the group. With a height of 200 and a run of 140 the offset is 60 for bottom
    // and 30 for middle.
    const float spare = out.y - run;
    m_contentOffset = m_vLayoutAlign == kAlignBottom   ? spare
                      : m_vLayoutAlign == kAlignMiddle ? spare * 0.5f
                                                       : 0.0f;

    const bool automatic = std::isnan(m_height);
    if (automatic) {
        // Without a given height the group wraps the run, and half of the extra height goes above
        // it.
        out.y = run + m_extendH;
        m_contentOffset = m_extendH * 0.5f;
    }
    // The first pass aligned the children in provisional room, so centred and right-aligned ones
    // are placed again within the final width.
    if (automatic || widthChanged) {
        for (const std::unique_ptr<CElement>& child : m_children) child->Arrange({out.x, room.y}, !m_visible);
    }
    size = out;
}

void CVGroup::UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    const bool forced = force || m_transformDirty || m_positionDirty;
    if (forced) ComputeTransform(parentPosition, clipRect);
    // Children were built from the layout front first, so layout order runs backwards.
    knVec2 origin{m_position.x, m_position.y + m_contentOffset};
    for (size_t i = m_children.size(); i-- > 0;) {
        CElement* child = m_children[i].get();
        child->UpdateTransform(origin, m_childClipRect, forced);
        if (!child->IsVisible()) continue;
        origin.y += child->GetArrangedSize().y * child->GetScale().y + m_gap * m_scale.y;
    }
}
