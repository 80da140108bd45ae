#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"

// A strategy the AI's strategy tree chooses from: the ratios (coin, food,
// tech) it gives the tree node named by its type.
struct SStrategySetting {
    std::string Name;
    std::string Type;
    int Id = 0;
    int Group = 0;
    // Each 1 unless the "value" list gives it; numbers past the third are ignored.
    std::array<float, 3> Values = {1.0f, 1.0f, 1.0f};
};

// The strategies of one group, by type text (a later strategy of the same
// type takes the entry).
struct SStrategyGroup {
    std::unordered_map<std::string, SStrategySetting*> Strategies;
    int Id = 0;
};

// A node of the strategy tree.
struct SStrategyNode {
    std::vector<std::unique_ptr<SStrategyNode>> Children;
    SStrategyNode* Parent = nullptr;
    std::string Type;
};

// "config/def_strategy.xml": the strategies by id and in file order, the
// groups by id and in order of creation, and the strategy tree (one root per
// reading of the file).
class CStrategyDefinitions : public CDefinitionFile {
public:
    static constexpr const char* kFileName = "config/def_strategy.xml";

private:
    std::unordered_map<int, SStrategySetting*> m_settings;
    std::vector<std::unique_ptr<SStrategySetting>> m_settingList;
    std::unordered_map<int, SStrategyGroup*> m_groups;
    std::vector<std::unique_ptr<SStrategyGroup>> m_groupList;
    std::vector<std::unique_ptr<SStrategyNode>> m_roots;

public:
    CStrategyDefinitions();
    ~CStrategyDefinitions() override;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override;

    const std::unordered_map<int, SStrategySetting*>& GetSettings() const { return m_settings; }
    const std::vector<std::unique_ptr<SStrategySetting>>& GetSettingList() const { return m_settingList; }
    const std::unordered_map<int, SStrategyGroup*>& GetGroups() const { return m_groups; }
    const std::vector<std::unique_ptr<SStrategyGroup>>& GetGroupList() const { return m_groupList; }
    const std::vector<std::unique_ptr<SStrategyNode>>& GetRoots() const { return m_roots; }
    const SStrategySetting* Find(int id) const;
    const SStrategyGroup* FindGroup(int id) const;

    // A node of the element's "type" under the parent (null at the root),
    // with every child element as a sub-node, to any depth.
    static std::unique_ptr<SStrategyNode> ParseStrategyNode(SStrategyNode* parent, CXmlDocument& document,
                                                            const CXmlNode& element);

private:
    void ReadStrategy(const CXmlNode& element);
};

// ---- Lookups over the data system ----

const CStrategyDefinitions& GetStrategyDefinitions(const CDataSystem& data);
