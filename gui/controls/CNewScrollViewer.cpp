/*
 * Gives a scroll viewer default edge masks, separately for each axis. After the base class has
 * loaded, an axis that scrolls and names no mask on either edge gets the template's elements and
 * their names. One named edge is enough to keep the template out, and the other edge's name then
 * stays empty.
 */
#include "controls/CNewScrollViewer.h"

#include "CGuiCreatorBase.h"
#include "CGuiManager.h"

namespace {

// Every child of the template under the parent, in document order.
void BuildTemplate(const char* id, CElement* parent) {
    CGuiManager* manager = CGuiManager::GetInstance();
    CGuiCreatorBase* creator = manager->GetCreator();
    // The viewer needs its parent before it is loaded; without one no mask elements are built.
    if (creator == nullptr || parent == nullptr) return;
    const CXmlNode node = manager->FindLayout(id);
    if (node.IsNull()) return;
    for (CXmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (child.IsElement()) creator->Create(child, parent);
    }
}

}  // namespace

void CNewScrollViewer::LoadFromXml(const CXmlNode& node) {
    CScrollViewer::LoadFromXml(node);
    if (ScrollsX() && m_maskLeftName.empty() && m_maskRightName.empty()) {
        BuildTemplate(kHorizontalTemplate, m_parent);
        m_maskLeftName = "mask_left";
        m_maskRightName = "mask_right";
    }
    if (ScrollsY() && m_maskUpName.empty() && m_maskDownName.empty()) {
        BuildTemplate(kVerticalTemplate, m_parent);
        m_maskUpName = "mask_up";
        m_maskDownName = "mask_down";
    }
}

const std::string& CNewScrollViewer::GetMaskName(int edge) const {
    switch (edge) {
        case 0:
            return m_maskLeftName;
        case 1:
            return m_maskUpName;
        case 2:
            return m_maskRightName;
        // Any edge other than 0, 1 or 2 answers the lower mask.
        default:
            return m_maskDownName;
    }
}
