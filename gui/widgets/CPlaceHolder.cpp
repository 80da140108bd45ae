/*
 * Loading ends in SetTemplate, which swaps the current children for ones the GUI creator builds
 * from the layout found under the id.
 */
#include "widgets/CPlaceHolder.h"

#include "CGuiCreatorBase.h"
#include "CGuiManager.h"

void CPlaceHolder::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_templateId = node.GetAttrString("templateid", "");
    SetTemplate(m_templateId, node);
}

void CPlaceHolder::SetTemplate(const std::string& templateId, const CXmlNode& overrideNode) {
    m_templateId = templateId;
    CGuiManager* manager = CGuiManager::GetInstance();
    const CXmlNode layout = manager->FindLayout(templateId);
    // Runs before the null checks below, so an unknown id or a missing creator still clears the
    // old children.
    if (!m_children.empty()) DeleteAllChildren(false);
    CGuiCreatorBase* creator = manager->GetCreator();
    if (layout.IsNull() || creator == nullptr) return;
    for (CXmlNode child = layout.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (!child.IsElement()) continue;
        if (!overrideNode.IsNull()) RefineFrom(child, overrideNode);
        creator->Create(child, this);
    }
}
