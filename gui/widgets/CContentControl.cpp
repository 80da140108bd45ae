/*
 * Wraps one content child in padding during measuring, arranging and placing. Measuring adds the
 * padding to the child's size, arranging takes it off again and sets m_contentOffset, and
 * UpdateTransform uses that offset to place the child.
 */
#include "widgets/CContentControl.h"

void CContentControl::LoadFromXml(const CXmlNode& node) {
    CControl::LoadFromXml(node);
    const CXmlNode::Vec4 padding = node.GetAttrVec4("padding", {0.0f, 0.0f, 0.0f, 0.0f});
    m_padding = {padding[0], padding[1], padding[2], padding[3]};
}

void CContentControl::MeasureChildren(const knVec2& constraint, knVec2& result) {
    const float padW = m_padding.left + m_padding.right;
    const float padH = m_padding.top + m_padding.bottom;
    // Without content the padding alone is the size.
    if (m_content == nullptr) {
        result = {padW, padH};
        return;
    }
    m_content->Measure({constraint.x - padW, constraint.y - padH});
    const knVec2 desired = m_content->GetDesiredOuterSize();
    result = {desired.x + padW, desired.y + padH};
}

void CContentControl::ArrangeChildren(knVec2& size) {
    if (m_content != nullptr) {
        m_content->Arrange(
            {size.x - m_padding.left - m_padding.right, size.y - m_padding.top - m_padding.bottom},
            !m_visible);
    }
    // The offset runs from the centre of the control: a width of 200 with left padding 10 gives 10
    // - 100 = -90.
    m_contentOffset = {m_padding.left - size.x * 0.5f, m_padding.top - size.y * 0.5f};
}

void CContentControl::UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) {
    const bool changed = UpdateOwnTransform(parentPosition, clipRect, force);
    m_contentPosition = {m_position.x + m_contentOffset.x, m_position.y + m_contentOffset.y};
    for (const std::unique_ptr<CElement>& child : m_children) {
        if (child.get() == m_content) {
            // The content is forced because its offset can change, for instance with the padding,
            // while the control itself has not moved.
            child->UpdateTransform(m_contentPosition, m_childClipRect, true);
        } else {
            child->UpdateTransform(m_position, m_childClipRect, changed);
        }
    }
}
