#pragma once

// The buff definitions of "config/def_buffs.xml". The buff engine reads these
// fields and evaluates the condition field names and result function names;
// the definitions only store them as written.

#include <memory>
#include <string>
#include <vector>

struct SBuffDisplaySetting;
struct SBuffSetting;

// Condition rule codes (the "rule" attribute).
enum EBuffRule : int {
    kBuffRuleEq = 0,
    kBuffRuleNe = 1,
    kBuffRuleLt = -11,
    kBuffRuleLte = -10,
    kBuffRuleGt = 11,
    kBuffRuleGte = 10,
    kBuffRuleBa = 20,
    kBuffRuleNb = 21,
};

// Kinds of object an entry is about, given by its element name.
enum EBuffObject : int {
    kBuffObjectGlobal = 0,
    kBuffObjectFaction = 1,
    kBuffObjectArea = 2,
    kBuffObjectLegion = 3,
    kBuffObjectTroop = 4,
    kBuffObjectBuilding = 5,
};

// Copies are deep (the lists are values); a copy keeps the owner, which the
// copier then points at its own definition.
struct SBuffCondition {
    int Rule = kBuffRuleEq;
    std::string Field;
    int Host = 0;
    int Type = 0;
    int Boost = 0;
    std::vector<int> Corrections;
    int Override = 0;
    bool SkipPreview = false;
    SBuffSetting* Owner = nullptr;
    std::vector<int> Data;
    // The first item of Data; an overriding entry without data keeps it.
    int FirstData = 0;
    // CBuffKeys' number of Field, given when read; -1 in an entry made by
    // hand, whose name is then numbered where it is evaluated.
    int Key = -1;
};

struct SBuffResult {
    std::vector<int> Corrections;
    std::vector<int> Args;
    // The first item of Args; an overriding entry without args keeps it.
    int FirstArg = 0;
    int Override = 0;
    int Boost = 0;
    int Host = 0;
    int Type = 0;
    std::string Func;
    SBuffSetting* Owner = nullptr;
    // CBuffKeys' number of Func, as SBuffCondition::Key.
    int Key = -1;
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
    // The BuffDisplay row of the "display" id, or null.
    const SBuffDisplaySetting* Display = nullptr;
    int Type = 0;
    std::vector<int> Subs;
    std::vector<std::unique_ptr<SBuffCondition>> Conditions;
    int Index = 0;
    int Moment = 0;
    int Group = 0;
};
