/*
 * Lays out the visible children of a group in a row. ArrangeChildren sizes the children and the
 * group and finds m_contentOffset, where the run starts; UpdateTransform then steps from that
 * offset through the children to place them. The arrange pass therefore has to come first, and
 * both must treat scale, gap and hidden children alike.
 */
#include "widgets/CHGroup.h"

#include <algorithm>
#include <cmath>

#include "widgets/StackAlign.h"

namespace {

// Resize-by-children groups first arrange their children in at least this room.
constexpr float kResizeRoom = 1024.0f;

}  // namespace

CHGroup::CHGroup() { m_typeName = "HGroup"; }

void CHGroup::LoadFromXml(const CXmlNode& node) {
    m_gap = node.GetAttrFloat("gap", 0.0f);
    m_noAlign = node.GetAttrBool("noAlign", false);
    m_hLayoutAlign =
        stackalign::Read(stackalign::kHorizontal, node.GetAttrString("hlayoutalign", "left"), kAlignLeft);
    m_vLayoutAlign =
        stackalign::Read(stackalign::kVertical, node.GetAttrString("vlayoutalign", "center"), kAlignMiddle);
    CGroup::LoadFromXml(node);
}

void CHGroup::ArrangeChildrenAt(const knVec2& size) {
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (!m_noAlign) {
            // Each child is offered the whole size, and UpdateTransform supplies its horizontal
            // place. Any other horizontal alignment would shift the child a second time; noAlign
            // leaves that choice to the child.
            child->SetHAlign(kAlignLeft);
            child->SetVAlign(m_vLayoutAlign);
        }
        child->Arrange(size, !m_visible);
    }
}

void CHGroup::ArrangeChildren(knVec2& size) {
    knVec2 room = size;
    if (m_resizeWByChildren && room.x < kResizeRoom) room.x = kResizeRoom;
    if (m_resizeHByChildren && room.y < kResizeRoom) room.y = kResizeRoom;
    ArrangeChildrenAt(room);

    knVec2 out = size;
    bool heightChanged = false;
    if (m_resizeHByChildren) {
        float extent = 0.0f;
        for (const std::unique_ptr<CElement>& child : m_children) {
            if (!child->IsVisible()) continue;
            extent = std::max(extent, child->GetMarginRect().top + child->GetArrangedSize().y);
        }
        extent += m_extendH;
        // A NaN height means none was set; a set one is the least the group shrinks to. Changes of
        // up to one unit are then ignored, which spares a second arrange.
        if (!std::isnan(m_height) && extent < m_height) extent = m_height;
        if (std::fabs(out.y - extent) > 1.0f) {
            out.y = extent;
            heightChanged = true;
        }
    }

    float run = 0.0f;
    int visible = 0;
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (!child->IsVisible()) continue;
        run += child->GetMarginRect().left + child->GetArrangedSize().x * child->GetScale().x;
        ++visible;
    }
    if (visible > 1) run += m_gap * m_scale.x * static_cast<float>(visible - 1);

    // Three children 100 wide with a gap of 10 make a run of 320; in a width of 400 the spare 80
    // gives an offset of 80 for right, 40 for centre. A run wider than the group makes the spare
    // negative and sticks out.
    const float spare = out.x - run;
    m_contentOffset = m_hLayoutAlign == kAlignRight    ? spare
                      : m_hLayoutAlign == kAlignCenter ? spare * 0.5f
                                                       : 0.0f;

    // Without a set width the group takes the run's width plus m_extendW, so the alignment offset
    // gives way to half that extra, and the children are arranged again in the final size.
    if (std::isnan(m_width)) {
        out.x = run + m_extendW;
        m_contentOffset = m_extendW * 0.5f;
        for (const std::unique_ptr<CElement>& child : m_children) child->Arrange({run, out.y}, !m_visible);
    } else if (heightChanged) {
        for (const std::unique_ptr<CElement>& child : m_children) child->Arrange({room.x, out.y}, !m_visible);
    }
    size = out;
}

void CHGroup::UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    const bool forced = force || m_transformDirty || m_positionDirty;
    if (forced) ComputeTransform(parentPosition, clipRect);
    // Children were built from the layout front first, so layout order runs backwards.
    knVec2 origin{m_position.x + m_contentOffset, m_position.y};
    for (size_t i = m_children.size(); i-- > 0;) {
        CElement* child = m_children[i].get();
        // Hidden children are updated too but take neither width nor gap. With scale 1, children
        // 100 wide and a gap of 10 start at 0, 110 and 220 from the offset.
        child->UpdateTransform(origin, m_childClipRect, forced);
        if (!child->IsVisible()) continue;
        origin.x += child->GetArrangedSize().x * child->GetScale().x + m_gap * m_scale.x;
    }
}
