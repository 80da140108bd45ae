#pragma once

#include "widgets/CGroup.h"

// A row of the visible children, left to right in layout order, with a gap
// between neighbours and the whole run aligned inside the group.
class CHGroup : public CGroup {
protected:
    int32_t m_hLayoutAlign = kAlignLeft;
    int32_t m_vLayoutAlign = kAlignMiddle;
    float m_gap = 0.0f;
    bool m_noAlign = false;
    // Where the run starts inside the group, design units.
    float m_contentOffset = 0.0f;

public:
    CHGroup();
    ~CHGroup() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override {
        CGroup::MeasureChildren(constraint, result);
    }
    void ArrangeChildren(knVec2& size) override;
    void ArrangeChildrenAt(const knVec2& size) override;
    void UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) override;

    void SetGap(float gap) {
        m_gap = gap;
        SetLayoutDirty();
    }
    float GetGap() const { return m_gap; }
    // Where the run lies across the group ("hlayoutalign").
    void SetHLayoutAlign(int32_t align) {
        m_hLayoutAlign = align;
        SetLayoutDirty();
    }
    float GetContentOffset() const { return m_contentOffset; }
};
