#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"

// One river of the battle maps.
struct SRiverSetting {
    std::string Path;
    int Width = 0;
    int Height = 0;
    int Id = 0;
};

// The rivers of "config/def_rivers.xml", by id (a later river takes the id).
class CRiverDefinitions : public CDefinitionFile {
public:
    static constexpr const char* kFileName = "config/def_rivers.xml";

private:
    std::unordered_map<int, std::unique_ptr<SRiverSetting>> m_rivers;

public:
    CRiverDefinitions();
    ~CRiverDefinitions() override;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override { m_rivers.clear(); }

    const std::unordered_map<int, std::unique_ptr<SRiverSetting>>& GetRivers() const { return m_rivers; }
    const SRiverSetting* Find(int id) const;
};

// ---- Lookups over the data system ----

const CRiverDefinitions& GetRiverDefinitions(const CDataSystem& data);
