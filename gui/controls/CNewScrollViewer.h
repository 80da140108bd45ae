#pragma once

#include "widgets/CScrollViewer.h"

// A scroll viewer that takes its edge masks from the layout templates
// "tpl_ScrollViewer_lf" and "tpl_ScrollViewer_ud" when the layout names
// none: their elements are built beside it, in its parent.
class CNewScrollViewer : public CScrollViewer {
public:
    static constexpr const char* kHorizontalTemplate = "tpl_ScrollViewer_lf";
    static constexpr const char* kVerticalTemplate = "tpl_ScrollViewer_ud";

    CNewScrollViewer() { m_typeName = "NewScrollViewer"; }
    ~CNewScrollViewer() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    const std::string& GetMaskName(int edge) const;
};
