#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"

// The scale and offset of the body image drawn for a named icon.
struct SIconSetting {
    std::string Name;
    float BodyOffsetY = 0.0f;
    float BodyOffsetX = 0.0f;
    float BodyScale = 0.0f;
};

// The icons of "config/def_icons.xml", by name (a later icon takes the name).
class CIconDefinitions : public CDefinitionFile {
public:
    static constexpr const char* kFileName = "config/def_icons.xml";

private:
    std::unordered_map<std::string, std::unique_ptr<SIconSetting>> m_icons;

public:
    CIconDefinitions();
    ~CIconDefinitions() override;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override { m_icons.clear(); }

    const std::unordered_map<std::string, std::unique_ptr<SIconSetting>>& GetIcons() const { return m_icons; }
    const SIconSetting* Find(const std::string& name) const;
};

// ---- Lookups over the data system ----

const CIconDefinitions& GetIconDefinitions(const CDataSystem& data);
