/*
 * Builds the strategy tree and then indexes the strategies by id and by group. The lists own the
 * settings, groups and root nodes, while the maps and the groups' entries hold plain pointers into
 * them. Load adds to what is already held; Clear empties it.
 */
#include "defs/CStrategyDefinitions.h"

#include <algorithm>

CStrategyDefinitions::CStrategyDefinitions() {
    m_settings.max_load_factor(1.0f);
    m_groups.max_load_factor(1.0f);
}

CStrategyDefinitions::~CStrategyDefinitions() = default;

void CStrategyDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "root");
    if (root.IsNull()) return;

    // Only the first node of the hierarchy is a tree.
    const CXmlNode hierarchy = document.FindChild(root, "hierarchy");
    const CXmlNode top = FirstItem(document, hierarchy, nullptr);
    if (!top.IsNull()) m_roots.push_back(ParseStrategyNode(nullptr, document, top));

    const CXmlNode strategies = document.FindChild(root, "strategies");
    for (CXmlNode element = FirstItem(document, strategies, nullptr); !element.IsNull();
         element = document.NextElement(element)) {
        ReadStrategy(element);
    }
}

std::unique_ptr<SStrategyNode> CStrategyDefinitions::ParseStrategyNode(SStrategyNode* parent,
                                                                       CXmlDocument& document,
                                                                       const CXmlNode& element) {
    // Recursion is bounded: the document refuses files nested deeper than
    // CXmlDocument::kMaxDepth.
    auto node = std::make_unique<SStrategyNode>();
    // The parent is a plain pointer back up the tree. It stays valid because nodes live on the
    // heap and only their owning pointers move when Children grows.
    node->Parent = parent;
    node->Type = element.GetAttrString("type", "");
    for (CXmlNode child = document.FindChild(element, nullptr); !child.IsNull();
         child = document.NextElement(child)) {
        node->Children.push_back(ParseStrategyNode(node.get(), document, child));
    }
    return node;
}

void CStrategyDefinitions::ReadStrategy(const CXmlNode& element) {
    auto setting = std::make_unique<SStrategySetting>();
    setting->Id = element.GetAttrInt("id", 0);
    setting->Group = element.GetAttrInt("group", 0);
    setting->Name = element.GetAttrString("name", "");
    setting->Type = element.GetAttrString("type", "");
    std::vector<float> values;
    element.GetAttrFloatList("value", values);
    // Copies at most three numbers: a list of 0.5 and 2 gives 0.5, 2, 1.
    std::copy_n(values.begin(), std::min(values.size(), setting->Values.size()), setting->Values.begin());

    // Taken before the move below empties setting; everything after works through this pointer.
    SStrategySetting* kept = setting.get();
    // A later strategy takes the id, but the earlier one stays in m_settingList and may still be
    // reached through its group.
    m_settings[kept->Id] = kept;
    m_settingList.push_back(std::move(setting));
    // A group of 0 or less means no group; the strategy is still found by its id.
    if (kept->Group <= 0) return;

    // A reference to the map's own slot, which is null for a new group, so assigning to it below
    // also fills the map. Two strategies of group 4 with different types share the one group made
    // by the first.
    SStrategyGroup*& group = m_groups[kept->Group];
    if (group == nullptr) {
        m_groupList.push_back(std::make_unique<SStrategyGroup>());
        group = m_groupList.back().get();
        group->Id = kept->Group;
    }
    group->Strategies[kept->Type] = kept;
}

const SStrategySetting* CStrategyDefinitions::Find(int id) const {
    const auto found = m_settings.find(id);
    return found != m_settings.end() ? found->second : nullptr;
}

const SStrategyGroup* CStrategyDefinitions::FindGroup(int id) const {
    const auto found = m_groups.find(id);
    return found != m_groups.end() ? found->second : nullptr;
}

void CStrategyDefinitions::Clear() {
    // The maps of plain pointers are emptied before the lists that own what they point to.
    m_settings.clear();
    m_groups.clear();
    m_settingList.clear();
    m_groupList.clear();
    m_roots.clear();
}
