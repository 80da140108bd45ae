#pragma once

#include "widgets/CControl.h"

// A control that lays one content child out inside a padding. Subclasses
// name the content; the other children are neither measured nor arranged
// here.
class CContentControl : public CControl {
protected:
    SGuiEdges m_padding;
    // A child of this control, or null.
    CElement* m_content = nullptr;
    knVec2 m_contentOffset;
    knVec2 m_contentPosition;

public:
    CContentControl() = default;
    ~CContentControl() override = default;

    // Reads "padding" after the common attributes.
    void LoadFromXml(const CXmlNode& node) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override;
    void ArrangeChildren(knVec2& size) override;
    void UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) override;

    void SetContent(CElement* content) { m_content = content; }
    CElement* GetContent() const { return m_content; }
    void SetPadding(const SGuiEdges& padding) {
        m_padding = padding;
        SetLayoutDirty();
    }
    const SGuiEdges& GetPadding() const { return m_padding; }
    knVec2 GetContentOffset() const { return m_contentOffset; }
};
