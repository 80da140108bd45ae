/*
 * Lays out the records for skeletons, guidances and buffs and the containers that own them. The
 * containers hold each record through a unique_ptr, so its address stays the same when a map
 * rehashes or a vector grows, and raw pointers to it remain usable until the record itself is
 * destroyed. A buff in turn owns its conditions and results, which point back to it through Owner.
 */
#pragma once

// Records of the XML definition files that the settings tables and the
// lookups reach: skeletons (looked up by name from Troop and BuffDisplay),
// guidances and buffs. The definition readers fill these containers.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SBuffDisplaySetting;
struct SBuffSetting;

struct SSkeletonSetting {
    float UiScale = 1.0f;
    std::string SkelR;
    float Mix = 0.0f;
    std::string Name;
    float OffsetZ = 0.0f;
    float OffsetY = 0.0f;
    float OffsetX = 0.0f;
    std::string Skin;
    std::string Atlas;
    float Scale = 1.0f;
    std::string Skel;
    float UiOffsetZ = 0.0f;
    float UiOffsetY = 0.0f;
    float UiOffsetX = 0.0f;
    std::unordered_map<std::string, std::string> RefSkins;
};

struct SGuidanceSetting {
    int Id = 0;
    int Next = 0;
    int Batch = 0;
};

struct SBuffCondition {
    int Rule = 0;
    std::string Field;
    int Host = 0;
    int Type = 0;
    int Boost = 0;
    std::vector<int> Corrections;
    int Override = 0;
    bool SkipPreview = false;
    // A borrowed back pointer: the buff owns this condition through Conditions, so owning the buff
    // here as well would form a cycle.
    SBuffSetting* Owner = nullptr;
    std::vector<int> Data;
    int FirstData = 0;
};

struct SBuffResult {
    std::vector<int> Corrections;
    std::vector<int> Args;
    int FirstArg = 0;
    int Override = 0;
    int Boost = 0;
    int Host = 0;
    int Type = 0;
    std::string Func;
    SBuffSetting* Owner = nullptr;
};

struct SBuffSetting {
    std::vector<int> Denym;
    int Round = 0;
    int Count = 0;
    int Fail = 0;
    int Quality = 0;
    int Range = 0;
    std::vector<std::unique_ptr<SBuffResult>> Results;
    int Patch = 0;
    int Id = 0;
    int Pass = 0;
    int Binding = 0;
    std::vector<int> Denyd;
    const SBuffDisplaySetting* Display = nullptr;
    int Type = 0;
    std::vector<int> Subs;
    std::vector<std::unique_ptr<SBuffCondition>> Conditions;
    int Index = 0;
    int Moment = 0;
    int Group = 0;
};

// ---- Containers ----

struct SSkeletonTable {
    std::vector<std::unique_ptr<SSkeletonSetting>> List;  // file order, owning
    // Points into List, so an entry must go no later than the List record it refers to.
    std::unordered_map<std::string, SSkeletonSetting*> ByName;
};

struct SGuidanceTable {
    std::unordered_map<int, std::unique_ptr<SGuidanceSetting>> Map;
};

struct SBuffTable {
    std::unordered_map<int, std::unique_ptr<SBuffSetting>> Map;
    // Borrowed pointers to a subset of Map's buffs; replacing or erasing a buff in Map leaves its
    // entry here dangling.
    std::vector<SBuffSetting*> Bound;  // binding not 0, file order
};
