#pragma once

#include <cstdint>

#include "CElement.h"

// One item a repeater built from its template; index is its place in the
// repeater. An item whose cell lies wholly outside the clip rect (beyond the
// culling distance) is parked: its subtree is neither laid out, drawn nor
// touched by a new touch until it enters the view again, so that a long list
// costs a frame what its shown rows cost.
class CRepeaterItem : public CElement {
    int32_t m_index = 0;
    bool m_parked = false;

public:
    CRepeaterItem() { m_typeName = "RepeaterItem"; }
    ~CRepeaterItem() override = default;

    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    // Out of the view at the last transform pass.
    bool IsParked() const { return m_parked; }

    void UpdateTransform(const knVec2& parentPosition, const SGuiRect& clipRect, bool force) override;
    void Render() override;
    int OnTouch(const SGuiEventRecord& event) override;
};
