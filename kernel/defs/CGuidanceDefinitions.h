#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"

// One tutorial guidance: next opens when it closes (0 for none); the
// guidances of one batch are closed together.
struct SGuidanceSetting {
    int Id = 0;
    // The screens the guidance starts on (names, separated by commas).
    std::string Scene;
    int Next = 0;
    int Batch = 0;
};

// The guidances of "config/def_guidances.xml", by id (a later one takes the id).
class CGuidanceDefinitions : public CDefinitionFile {
public:
    static constexpr const char* kFileName = "config/def_guidances.xml";

private:
    std::unordered_map<int, std::unique_ptr<SGuidanceSetting>> m_guidances;

public:
    CGuidanceDefinitions();
    ~CGuidanceDefinitions() override;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override { m_guidances.clear(); }

    const std::unordered_map<int, std::unique_ptr<SGuidanceSetting>>& GetGuidances() const {
        return m_guidances;
    }
    const SGuidanceSetting* Find(int id) const;
    // The ids of every guidance of the same batch as the given one, itself
    // included, in map order; empty for an unknown id.
    std::vector<int> GetGuidanceBatch(int guidanceId) const;
};

// ---- Lookups over the data system ----

const CGuidanceDefinitions& GetGuidanceDefinitions(const CDataSystem& data);
std::vector<int> GetGuidanceBatch(const CDataSystem& data, int guidanceId);
