/*
 * Reads guidance elements into records owned by a map from id to record, and answers lookups and
 * batch queries from that map. Load adds to what is already held, so a full reload needs Clear
 * first. A pointer from Find lasts until its record is replaced or cleared.
 */
#include "defs/CGuidanceDefinitions.h"

CGuidanceDefinitions::CGuidanceDefinitions() { m_guidances.max_load_factor(1.0f); }

CGuidanceDefinitions::~CGuidanceDefinitions() = default;

void CGuidanceDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "guidances");
    for (CXmlNode element = FirstItem(document, root, "guidance"); !element.IsNull();
         element = document.NextElement(element)) {
        auto guidance = std::make_unique<SGuidanceSetting>();
        guidance->Id = element.GetAttrInt("id", 0);
        guidance->Batch = element.GetAttrInt("batch", 0);
        guidance->Next = element.GetAttrInt("next", 0);
        guidance->Scene = element.GetAttrString("scene", "");
        // The key is read while the local pointer still owns the record, since std::move by itself
        // moves nothing. Elements without an id share key 0, and the last of them stays.
        m_guidances[guidance->Id] = std::move(guidance);
    }
}

const SGuidanceSetting* CGuidanceDefinitions::Find(int id) const {
    const auto found = m_guidances.find(id);
    return found != m_guidances.end() ? found->second.get() : nullptr;
}

std::vector<int> CGuidanceDefinitions::GetGuidanceBatch(int guidanceId) const {
    std::vector<int> ids;
    const SGuidanceSetting* guidance = Find(guidanceId);
    if (guidance == nullptr) return ids;
    // A full scan, as there is no index by batch. Guidances without a batch attribute have batch 0
    // and so group together.
    for (const auto& [id, other] : m_guidances) {
        if (other->Batch == guidance->Batch) ids.push_back(id);
    }
    return ids;
}
