/*
 * Fills a map from icon name to its owned record and looks records up by exact name. Load keeps
 * icons already held unless a new one has the same name, which frees the old record and ends
 * pointers to it.
 */
#include "defs/CIconDefinitions.h"

CIconDefinitions::CIconDefinitions() { m_icons.max_load_factor(1.0f); }

CIconDefinitions::~CIconDefinitions() = default;

void CIconDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "icons");
    for (CXmlNode element = FirstItem(document, root, "icon"); !element.IsNull();
         element = document.NextElement(element)) {
        auto icon = std::make_unique<SIconSetting>();
        icon->Name = element.GetAttrString("name", "");
        // A missing scale reads as 0, not 1.
        icon->BodyScale = element.GetAttrFloat("body-scale", 0.0f);
        icon->BodyOffsetX = element.GetAttrFloat("body-offset-x", 0.0f);
        icon->BodyOffsetY = element.GetAttrFloat("body-offset-y", 0.0f);
        // Icons without a name share the empty key, so one of them at most remains.
        m_icons[icon->Name] = std::move(icon);
    }
}

const SIconSetting* CIconDefinitions::Find(const std::string& name) const {
    const auto found = m_icons.find(name);
    return found != m_icons.end() ? found->second.get() : nullptr;
}
