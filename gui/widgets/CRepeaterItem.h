#pragma once

#include <cstdint>

#include "CElement.h"

// One item a repeater built from its template; index is its place in the repeater.
class CRepeaterItem : public CElement {
    int32_t m_index = 0;

public:
    CRepeaterItem() { m_typeName = "RepeaterItem"; }
    ~CRepeaterItem() override = default;

    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
};
