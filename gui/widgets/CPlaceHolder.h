#pragma once

#include <string>

#include "CElement.h"

// Builds the children of a named template of the layout files into itself.
// Its own child nodes build nothing: they refine the template's children of
// the same id.
class CPlaceHolder : public CElement {
protected:
    std::string m_templateId;

public:
    CPlaceHolder() { m_typeName = "PlaceHolder"; }
    ~CPlaceHolder() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    void CreateChildren(const CXmlNode& /*node*/) override {}

    // Replaces the children with those of the template; an unknown id leaves none.
    void SetTemplate(const std::string& templateId, const CXmlNode& overrideNode);
    const std::string& GetTemplateId() const { return m_templateId; }
};
