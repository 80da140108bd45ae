#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"
#include "defs/SBuffSetting.h"

// The buff definitions of "config/def_buffs.xml": the buff table and the
// list of bound definitions. A definition may derive from one read earlier
// in the file ("base"), inheriting its conditions and results, and change
// single entries of them by number ("override").
class CBuffDefinitions : public CDefinitionFile {
public:
    // Finds the BuffDisplay row of an id (null when there is none).
    using DisplayLookup = std::function<const SBuffDisplaySetting*(int id)>;

    static constexpr const char* kFileName = "config/def_buffs.xml";
    // Definitions below this id are skipped whole.
    static constexpr int kFirstId = 10000;

private:
    std::unordered_map<int, std::unique_ptr<SBuffSetting>> m_buffs;
    // The definitions whose binding is not 0, in file order.
    std::vector<SBuffSetting*> m_bound;
    DisplayLookup m_displayLookup;

public:
    CBuffDefinitions();
    ~CBuffDefinitions() override;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override;

    // Used while reading; without one every definition's display is null.
    void SetDisplayLookup(DisplayLookup lookup) { m_displayLookup = std::move(lookup); }

    const std::unordered_map<int, std::unique_ptr<SBuffSetting>>& GetBuffs() const { return m_buffs; }
    const std::vector<SBuffSetting*>& GetBoundBuffs() const { return m_bound; }
    const SBuffSetting* Find(int id) const;

    // Fills the condition that the element overrides, or a new one. type is
    // the element name's object kind, or -1 to read the attribute "type".
    static SBuffCondition* ParseBuffCondition(SBuffSetting& buff, const CXmlNode& element, int type);
    static SBuffResult* ParseBuffResult(SBuffSetting& buff, const CXmlNode& element, int type);

    // The object kind of an entry's element name, or -1 for another name.
    static int GetObjectType(const char* elementName);
    // The code of a rule text (exact); 0 for empty or unknown texts.
    static int GetRuleCode(const char* rule);

private:
    void ReadBuff(CXmlDocument& document, const CXmlNode& element);
    void Remove(int id);
};

// ---- Lookups over the data system ----

const CBuffDefinitions& GetBuffDefinitions(const CDataSystem& data);
