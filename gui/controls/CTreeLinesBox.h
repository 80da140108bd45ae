#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CElement.h"
#include "base/knRef.h"
#include "graphics/knTexture.h"

// Groups of textured lines given by code (the links of a tree of nodes),
// drawn in key order. It holds one reference of its line texture.
class CTreeLinesBox : public CElement {
public:
    // Design units from the element's origin; a packed colour.
    struct SLine {
        int32_t startX = 0;
        int32_t startY = 0;
        int32_t endX = 0;
        int32_t endY = 0;
        uint32_t color = 0xFFFFFFFFu;
    };

protected:
    knRefPtr<knTexture> m_lineTexture;
    float m_lineWidth = 1.0f;
    std::map<int32_t, std::vector<SLine>> m_groups;

    void OnRender() override;

public:
    CTreeLinesBox() { m_typeName = "TreeLinesBox"; }
    ~CTreeLinesBox() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    std::map<int32_t, std::vector<SLine>>& GetGroups() { return m_groups; }
    float GetLineWidth() const { return m_lineWidth; }
};
