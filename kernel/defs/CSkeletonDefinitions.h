#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"
#include "defs/SSkeletonSetting.h"

// The skeleton settings of "config/def_skels.xml": every setting in file
// order (owning) and a map from name to setting (a later name takes it).
class CSkeletonDefinitions : public CDefinitionFile {
public:
    using Predicate = std::function<bool(const SSkeletonSetting*)>;

    static constexpr const char* kFileName = "config/def_skels.xml";
    // At most this many names of "ref-skins" are taken.
    static constexpr int kMaxRefSkinNames = 32;

private:
    std::vector<std::unique_ptr<SSkeletonSetting>> m_list;
    std::unordered_map<std::string, SSkeletonSetting*> m_byName;
    // The device's low-memory mode: settings that allow it use the "[mini]" files.
    bool m_lowMemory = false;

public:
    CSkeletonDefinitions();
    ~CSkeletonDefinitions() override;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override;

    void SetLowMemory(bool lowMemory) { m_lowMemory = lowMemory; }
    bool IsLowMemory() const { return m_lowMemory; }

    const std::vector<std::unique_ptr<SSkeletonSetting>>& GetSettings() const { return m_list; }
    const std::unordered_map<std::string, SSkeletonSetting*>& GetSettingsByName() const { return m_byName; }
    // Null for an unknown or empty name.
    const SSkeletonSetting* Find(const std::string& name) const;
    // The settings passing the predicate, in file order, into out (emptied
    // first; may be null); how many passed. An empty predicate passes none.
    int GetSkeletonSettings(std::vector<const SSkeletonSetting*>* out, const Predicate& predicate) const;
};

// ---- Lookups over the data system ----

const CSkeletonDefinitions& GetSkeletonDefinitions(const CDataSystem& data);
// The named skeleton setting; null for an empty or unknown name.
const SSkeletonSetting* FindSkeletonSetting(const CDataSystem& data, const std::string& name);
// Fills out when given; returns how many passed. An empty predicate passes none.
int GetSkeletonSettings(const CDataSystem& data, std::vector<const SSkeletonSetting*>* out,
                        const TDataPredicate<SSkeletonSetting>& predicate);
