/*
 * Reads the river elements into a map that owns one setting per id, which Find searches.
 */
#include "defs/CRiverDefinitions.h"

CRiverDefinitions::CRiverDefinitions() { m_rivers.max_load_factor(1.0f); }

CRiverDefinitions::~CRiverDefinitions() = default;

void CRiverDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "rivers");
    for (CXmlNode element = FirstItem(document, root, "river"); !element.IsNull();
         element = document.NextElement(element)) {
        auto river = std::make_unique<SRiverSetting>();
        river->Id = element.GetAttrInt("id", 0);
        river->Path = element.GetAttrString("path", "");
        river->Width = element.GetAttrInt("width", 0);
        river->Height = element.GetAttrInt("height", 0);
        m_rivers[river->Id] = std::move(river);
    }
}

// Null for an unknown id. The pointer holds until Clear, or until a later Load brings the same id
// and so deletes this setting.
const SRiverSetting* CRiverDefinitions::Find(int id) const {
    const auto found = m_rivers.find(id);
    return found != m_rivers.end() ? found->second.get() : nullptr;
}
