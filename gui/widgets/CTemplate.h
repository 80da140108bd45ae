#pragma once

#include "CElement.h"

// A named empty node of the layout files: it reads its id and builds nothing.
class CTemplate : public CElement {
public:
    CTemplate() { m_typeName = "Template"; }
    ~CTemplate() override = default;

    void LoadFromXml(const CXmlNode& node) override { m_id = node.GetAttrString("id", ""); }
};
