// Readers and lookups of the troop, general, skill and tactic tables.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "data/TableQuery.h"

namespace {

// "Skeleton" and "LayoutArgs" have rules of their own.
constexpr TMember<STroopSetting> kTroopMembers[] = {
    {"MaxAttack", &STroopSetting::MaxAttack},
    {"MaxRange", &STroopSetting::MaxRange},
    {"Mobility", &STroopSetting::Mobility},
    {"CostCoin", &STroopSetting::CostCoin},
    {"DieSound", &STroopSetting::DieSound},
    {"AttackSound", &STroopSetting::AttackSound},
    {"Icon", &STroopSetting::Icon},
    {"CriticalPercent", &STroopSetting::CriticalPercent},
    {"CostTechC", &STroopSetting::CostTechC},
    {"CostGold", &STroopSetting::CostGold},
    {"CostTech", &STroopSetting::CostTech},
    {"HostFacilityTypes", &STroopSetting::HostFacilityTypes},
    {"TypeC", &STroopSetting::TypeC},
    {"TypeB", &STroopSetting::TypeB},
    {"MinAttack", &STroopSetting::MinAttack},
    {"Id", &STroopSetting::Id},
    {"Stage", &STroopSetting::Stage},
    {"HurtEffect", &STroopSetting::HurtEffect},
    {"Strength", &STroopSetting::Strength},
    {"RateB", &STroopSetting::RateB},
    {"MinRange", &STroopSetting::MinRange},
    {"Category", &STroopSetting::Category},
    {"MoveSound", &STroopSetting::MoveSound},
    {"TypeA", &STroopSetting::TypeA},
    {"Quality", &STroopSetting::Quality},
    {"DefaultLevel", &STroopSetting::DefaultLevel},
    {"CostMedal", &STroopSetting::CostMedal},
    {"Nation", &STroopSetting::Nation},
    {"HurtSound", &STroopSetting::HurtSound},
    {"AttackPower", &STroopSetting::AttackPower},
    {"CostFood", &STroopSetting::CostFood},
    {"MealFood", &STroopSetting::MealFood},
    {"CostFoodC", &STroopSetting::CostFoodC},
    {"NeedChapterId", &STroopSetting::NeedChapterId},
    {"RateA", &STroopSetting::RateA},
    {"MealFoodC", &STroopSetting::MealFoodC},
    {"NeedFacilityLevel", &STroopSetting::NeedFacilityLevel},
    {"CostCoinC", &STroopSetting::CostCoinC},
    {"SubDisplayIds", &STroopSetting::SubDisplayIds},
    {"Defence", &STroopSetting::Defence},
    {"CounterPercent", &STroopSetting::CounterPercent},
    {"GeneralMask", &STroopSetting::GeneralMask},
};

// The order of entries has no effect on the values read; following the order in the records only
// shortens the name search. BuildTroopLevelIndex depends on TroopId and Level from here, not on
// Id, to find a troop's rows.
constexpr TMember<STroopLevelSetting> kTroopLevelMembers[] = {
    {"TroopId", &STroopLevelSetting::TroopId},
    {"Id", &STroopLevelSetting::Id},
    {"NeedExp", &STroopLevelSetting::NeedExp},
    {"CostMedal", &STroopLevelSetting::CostMedal},
    {"PlusAttack", &STroopLevelSetting::PlusAttack},
    {"UpCostNums", &STroopLevelSetting::UpCostNums},
    {"PlusStrength", &STroopLevelSetting::PlusStrength},
    {"PlusDefence", &STroopLevelSetting::PlusDefence},
    {"Level", &STroopLevelSetting::Level},
    {"NeedChapterId", &STroopLevelSetting::NeedChapterId},
    {"CostGold", &STroopLevelSetting::CostGold},
    {"PlusCriticalPercent", &STroopLevelSetting::PlusCriticalPercent},
    {"AttrIds", &STroopLevelSetting::AttrIds},
    {"NextId", &STroopLevelSetting::NextId},
    {"AttackPower", &STroopLevelSetting::AttackPower},
};

constexpr TMember<SLegionPresetSetting> kLegionPresetMembers[] = {
    {"Data", &SLegionPresetSetting::Data},
    {"Id", &SLegionPresetSetting::Id},
};

// BaseId may be 0 straight after these members are read; the general table's reader then replaces
// it with the row's own Id.
constexpr TMember<SGeneralSetting> kGeneralMembers[] = {
    {"AttackPower", &SGeneralSetting::AttackPower},
    {"JoinTroopLevel", &SGeneralSetting::JoinTroopLevel},
    {"RuneType", &SGeneralSetting::RuneType},
    {"JoinSpaceRound", &SGeneralSetting::JoinSpaceRound},
    {"Quality", &SGeneralSetting::Quality},
    {"JoinTroopSize", &SGeneralSetting::JoinTroopSize},
    {"SourceType", &SGeneralSetting::SourceType},
    {"JoinTroopIds", &SGeneralSetting::JoinTroopIds},
    {"SkillIds", &SGeneralSetting::SkillIds},
    {"Id", &SGeneralSetting::Id},
    {"CanRogue", &SGeneralSetting::CanRogue},
    {"CostMedal", &SGeneralSetting::CostMedal},
    {"Advantages", &SGeneralSetting::Advantages},
    {"FitTroopId", &SGeneralSetting::FitTroopId},
    {"Level", &SGeneralSetting::Level},
    {"Abilities", &SGeneralSetting::Abilities},
    {"BaseId", &SGeneralSetting::BaseId},
    {"Text", &SGeneralSetting::Text},
    {"Icon", &SGeneralSetting::Icon},
    {"JoinCityId", &SGeneralSetting::JoinCityId},
    {"Sex", &SGeneralSetting::Sex},
    {"EquipmentIds", &SGeneralSetting::EquipmentIds},
    {"JoinFirstRound", &SGeneralSetting::JoinFirstRound},
    {"NeedShowDesc", &SGeneralSetting::NeedShowDesc},
    {"RankId", &SGeneralSetting::RankId},
    {"Type", &SGeneralSetting::Type},
    {"CanGet", &SGeneralSetting::CanGet},
    {"SkinText", &SGeneralSetting::SkinText},
    {"Nation", &SGeneralSetting::Nation},
    {"TitleId", &SGeneralSetting::TitleId},
    {"TroopTypeMask", &SGeneralSetting::TroopTypeMask},
};

constexpr TMember<SGeneralLevelSetting> kGeneralLevelMembers[] = {
    {"PlusAbility", &SGeneralLevelSetting::PlusAbility},
    {"Id", &SGeneralLevelSetting::Id},
    {"Level", &SGeneralLevelSetting::Level},
    {"AttackPower", &SGeneralLevelSetting::AttackPower},
    {"UpCostExp", &SGeneralLevelSetting::UpCostExp},
    {"UpNeedTitle", &SGeneralLevelSetting::UpNeedTitle},
};

constexpr TMember<SGeneralTitleSetting> kGeneralTitleMembers[] = {
    {"Id", &SGeneralTitleSetting::Id},
    {"UpCostSoul", &SGeneralTitleSetting::UpCostSoul},
    {"AttackPower", &SGeneralTitleSetting::AttackPower},
    {"PlusAbilityPercent", &SGeneralTitleSetting::PlusAbilityPercent},
    {"SkillCount", &SGeneralTitleSetting::SkillCount},
    {"Level", &SGeneralTitleSetting::Level},
    {"PlusActiveSkillLevel", &SGeneralTitleSetting::PlusActiveSkillLevel},
    {"EquipmentCount", &SGeneralTitleSetting::EquipmentCount},
};

constexpr TMember<SGeneralRankSetting> kGeneralRankMembers[] = {
    {"AttackPower", &SGeneralRankSetting::AttackPower},
    {"BuffIds", &SGeneralRankSetting::BuffIds},
    {"Type", &SGeneralRankSetting::Type},
    {"UpCostNums", &SGeneralRankSetting::UpCostNums},
    {"Level", &SGeneralRankSetting::Level},
    {"Id", &SGeneralRankSetting::Id},
};

// There is no Id among these members. LuckKey is left out because the reader derives it from Pool
// and GeneralId once both are filled.
constexpr TMember<SGeneralLuckSetting> kGeneralLuckMembers[] = {
    {"MinSize", &SGeneralLuckSetting::MinSize},       {"MaxSize", &SGeneralLuckSetting::MaxSize},
    {"UIEffect", &SGeneralLuckSetting::UIEffect},     {"Pool", &SGeneralLuckSetting::Pool},
    {"SingleRngs", &SGeneralLuckSetting::SingleRngs}, {"GeneralId", &SGeneralLuckSetting::GeneralId},
    {"GroupRngs", &SGeneralLuckSetting::GroupRngs},
};

// TitleLvs and BuffIds run in parallel, and the reader keeps a row only when both have the same
// length.
constexpr TMember<SFetterSetting> kFetterMembers[] = {
    {"BuffIds", &SFetterSetting::BuffIds},
    {"Id", &SFetterSetting::Id},
    {"TitleLvs", &SFetterSetting::TitleLvs},
    {"GeneralIds", &SFetterSetting::GeneralIds},
};

// BaseId ties the levels of one skill together and Level ranks them; GetTopSkillOfGroup works from
// these two.
constexpr TMember<SSkillSetting> kSkillMembers[] = {
    {"BuffIds", &SSkillSetting::BuffIds},
    {"ObjType", &SSkillSetting::ObjType},
    {"AttackPower", &SSkillSetting::AttackPower},
    {"CostItemCount", &SSkillSetting::CostItemCount},
    {"CostItemId", &SSkillSetting::CostItemId},
    {"Id", &SSkillSetting::Id},
    {"BaseId", &SSkillSetting::BaseId},
    {"CD", &SSkillSetting::CD},
    {"Icon", &SSkillSetting::Icon},
    {"AimRange", &SSkillSetting::AimRange},
    {"AimType", &SSkillSetting::AimType},
    {"CostGold", &SSkillSetting::CostGold},
    {"NextId", &SSkillSetting::NextId},
    {"Level", &SSkillSetting::Level},
    {"MovieId", &SSkillSetting::MovieId},
    {"IsActive", &SSkillSetting::IsActive},
    {"CostMedal", &SSkillSetting::CostMedal},
    {"TroopTypes", &SSkillSetting::TroopTypes},
};

constexpr TMember<STacticSetting> kTacticMembers[] = {
    {"Id", &STacticSetting::Id},
    {"Mana", &STacticSetting::Mana},
    {"Icon", &STacticSetting::Icon},
    {"BuffIds", &STacticSetting::BuffIds},
};

constexpr TMember<SAttributeSetting> kAttributeMembers[] = {
    {"Level", &SAttributeSetting::Level},
    {"Icon", &SAttributeSetting::Icon},
    {"AttackPower", &SAttributeSetting::AttackPower},
    {"ObjType", &SAttributeSetting::ObjType},
    {"Id", &SAttributeSetting::Id},
    {"BuffIds", &SAttributeSetting::BuffIds},
};

constexpr TMember<SNameSetting> kNameMembers[] = {
    {"Nation", &SNameSetting::Nation},
    {"Id", &SNameSetting::Id},
};

// Groups (a, b, c) from the start become (b, c, a); a missing b reads 0, a missing c 1.
std::vector<std::array<float, 3>> ReadLayoutArgs(const std::vector<float>& values) {
    // The list 1, 2, 3, 4 gives two entries: (2, 3, 1) from the full group, then (0, 1, 4), where
    // the last group has only its first number. An empty list gives no entries.
    std::vector<std::array<float, 3>> entries;
    for (size_t j = 0; j < values.size(); j += 3) {
        entries.push_back({j + 1 < values.size() ? values[j + 1] : 0.0f,
                           j + 2 < values.size() ? values[j + 2] : 1.0f, values[j]});
    }
    return entries;
}

}  // namespace

template <>
void CDataSystem::ReadTable<STroopTable>() {
    // The rules run after the members in kTroopMembers are filled and before the row enters the
    // table, so Nation can be used here. They capture this for the skeleton lookup.
    auto rules = [this](const rapidjson::Document& doc, int index, STroopSetting& row) {
        // Any Nation other than 1 sets this, 0 included.
        row.NotNation1 = row.Nation != 1;
        // The name is resolved once per row at load, so users of the row follow Skeleton without
        // searching by name again.
        row.Skeleton = FindSkeletonSetting(JsonGetItemString(doc, index, "Skeleton", ""));
        row.LayoutArgs = ReadLayoutArgs(ReadMemberAs<std::vector<float>>(doc, index, "LayoutArgs"));
    };
    // The reader takes over the text buffer and frees it, so it must not be kept or deleted here.
    // When there is no text or it is not valid JSON, no row is inserted and the table stays as it
    // was.
    ReadPlainTable<STroopSetting>(ReadDataFile("json/TroopSettings.json"), kTroopMembers, m_store->troopTable,
                                  rules);
}

template <>
void CDataSystem::ReadTable<STroopLevelTable>() {
    // Rows are added to what the table already holds; reading does not clear it first.
    ReadPlainTable<STroopLevelSetting>(ReadDataFile("json/TroopLevelSettings.json"), kTroopLevelMembers,
                                       m_store->troopLevelTable);
    // GetTroopSetting answers from an index of pointers into this table. It has to be dropped once
    // the rows change, or new levels would stay invisible to lookups made through an index built
    // earlier.
    InvalidateTroopLevelIndex();
}

template <>
void CDataSystem::ReadTable<SLegionPresetTable>() {
    ReadPlainTable<SLegionPresetSetting>(ReadDataFile("json/LegionPresetSettings.json"), kLegionPresetMembers,
                                         m_store->legionPresetTable);
}

template <>
void CDataSystem::ReadTable<SGeneralTable>() {
    auto rules = [](const rapidjson::Document&, int, SGeneralSetting& row) {
        // Makes a general without a base its own base: Id 12 with BaseId 0 becomes BaseId 12.
        // Without this, all such rows would share base 0 and GetSharedGeneralBaseIds would report
        // 0 as a shared base.
        if (row.BaseId == 0) row.BaseId = row.Id;
    };
    ReadPlainTable<SGeneralSetting>(ReadDataFile("json/GeneralSettings.json"), kGeneralMembers,
                                    m_store->generalTable, rules);
}

template <>
void CDataSystem::ReadTable<SGeneralLevelTable>() {
    ReadPlainTable<SGeneralLevelSetting>(ReadDataFile("json/GeneralLevelSettings.json"), kGeneralLevelMembers,
                                         m_store->generalLevelTable);
}

template <>
void CDataSystem::ReadTable<SGeneralTitleTable>() {
    ReadPlainTable<SGeneralTitleSetting>(ReadDataFile("json/GeneralTitleSettings.json"), kGeneralTitleMembers,
                                         m_store->generalTitleTable);
}

template <>
void CDataSystem::ReadTable<SGeneralRankTable>() {
    ReadPlainTable<SGeneralRankSetting>(ReadDataFile("json/GeneralRankSettings.json"), kGeneralRankMembers,
                                        m_store->generalRankTable);
}

template <>
void CDataSystem::ReadTable<SGeneralLuckTable>() {
    auto rules = [](const rapidjson::Document&, int, SGeneralLuckSetting& row) {
        // Pool 3 with general 1205 gives 301205. Pools small enough not to wrap keep distinct keys
        // as long as GeneralId stays within 0 to 99999. The product is taken as unsigned so that a
        // large Pool wraps instead of overflowing a signed int.
        row.LuckKey = WrapAdd(static_cast<int>(static_cast<unsigned int>(row.Pool) * 100000u), row.GeneralId);
    };
    // InsertRow files a row under its Id, while these rows go under LuckKey, so the insertion
    // steps are written out here.
    ReadTableText<SGeneralLuckSetting>(ReadDataFile("json/GeneralLuckSettings.json"), kGeneralLuckMembers,
                                       rules, [this](std::unique_ptr<SGeneralLuckSetting> row) {
                                           SGeneralLuckSetting* luck =
                                               OwnRow(m_store->generalLuckTable, std::move(row));
                                           // With a repeated key the later row takes the place in
                                           // Map, but List keeps both rows, so a lookup over List
                                           // can still meet the earlier one.
                                           m_store->generalLuckTable.Map[luck->LuckKey] = luck;
                                           m_store->generalLuckTable.List.push_back(luck);
                                       });
    // Sorted once, after the whole table is in. The sort is stable, so rows of one pool keep their
    // file order; lookups that take the first match in List therefore get the earliest row in the
    // file.
    std::stable_sort(
        m_store->generalLuckTable.List.begin(), m_store->generalLuckTable.List.end(),
        [](const SGeneralLuckSetting* a, const SGeneralLuckSetting* b) { return a->Pool < b->Pool; });
}

template <>
void CDataSystem::ReadTable<SFetterTable>() {
    // A fetter needs one buff per title level; a row that breaks it is dropped whole.
    ReadTableText<SFetterSetting>(ReadDataFile("json/FetterSettings.json"), kFetterMembers, SNoRules{},
                                  [this](std::unique_ptr<SFetterSetting> row) {
                                      // Returning here destroys the row, since the unique_ptr
                                      // still owns it and nothing has been stored. Three title
                                      // levels with two buffs are dropped, while two empty lists
                                      // count as equal and pass.
                                      if (row->TitleLvs.size() != row->BuffIds.size()) return;
                                      InsertRow(m_store->fetterTable, std::move(row));
                                  });
}

template <>
void CDataSystem::ReadTable<SSkillTable>() {
    ReadPlainTable<SSkillSetting>(ReadDataFile("json/SkillSettings.json"), kSkillMembers,
                                  m_store->skillTable);
}

template <>
void CDataSystem::ReadTable<STacticTable>() {
    ReadPlainTable<STacticSetting>(ReadDataFile("json/TacticSettings.json"), kTacticMembers,
                                   m_store->tacticTable);
}

template <>
void CDataSystem::ReadTable<SAttributeTable>() {
    ReadPlainTable<SAttributeSetting>(ReadDataFile("json/AttributeSettings.json"), kAttributeMembers,
                                      m_store->attributeTable);
}

template <>
void CDataSystem::ReadTable<SNameTable>() {
    ReadPlainTable<SNameSetting>(ReadDataFile("json/NameSettings.json"), kNameMembers, m_store->nameTable);
}

// ---- Lookups ----

constexpr int kTopTroopLevel = 30;

// Groups the level rows by troop so that GetTroopSetting need not scan the table. It is const but
// rewrites the cached index members. The index only borrows its pointers: the rows belong to the
// table, and the index must not be used after they are cleared.
void CDataSystem::BuildTroopLevelIndex() const {
    m_troopLevelIndex.clear();
    for (const auto& [id, row] : m_store->troopLevelTable.Map) {
        // The first row of a troop creates its entry, so an entry in the index has at least one
        // row behind it.
        STroopLevels& levels = m_troopLevelIndex[row->TroopId];
        // The range test comes first because Level is used as an array index, with slots from 0 to
        // 30. Of two rows with the same troop and level, the first one met keeps the slot; the map
        // is unordered, so file order does not decide which that is.
        if (row->Level >= 0 && row->Level <= kTopTroopLevel && levels.byLevel[row->Level] == nullptr) {
            levels.byLevel[row->Level] = row;
        }
        // Levels outside 0 to 30 take part here although they get no slot: a row of level 35 can
        // be the top. The comparison is strict, so among equal levels the first one met stays.
        if (levels.top == nullptr || row->Level > levels.top->Level) levels.top = row;
    }
    // Set last, when the index is complete.
    m_troopLevelIndexValid = true;
}

// Gives the row of the exact level, or the troop's highest row when that slot is empty. Null is
// returned only for a troop with no level rows. The index is built on the first call after it was
// invalidated.
const STroopLevelSetting* CDataSystem::GetTroopSetting(int troopId, int level) const {
    if (!m_troopLevelIndexValid) BuildTroopLevelIndex();
    const auto troop = m_troopLevelIndex.find(troopId);
    if (troop == m_troopLevelIndex.end()) return nullptr;
    const STroopLevels& levels = troop->second;
    // With rows for levels 1 to 10, level 7 gives row 7. Level 45 is clamped to 30, finds that
    // slot empty and gives row 10. Level -3 is clamped to 0 and, with no row for level 0, gives
    // row 10 as well, not row 1.
    const STroopLevelSetting* exact = levels.byLevel[std::clamp(level, 0, kTopTroopLevel)];
    return exact != nullptr ? exact : levels.top;
}

// Counts the matching troops and, when out is given, lists them too; a null out makes it a pure
// count. The order is that of an unordered map, so callers must not depend on it.
int CDataSystem::GetTroopSettings(std::vector<const STroopSetting*>* out,
                                  const TPredicate<STroopSetting>& predicate) const {
    if (out != nullptr) out->clear();
    // An empty predicate matches nothing here, and out has already been cleared.
    // GetGeneralLuckSettings treats an empty predicate the opposite way and accepts each row.
    if (!predicate) return 0;
    int count = 0;
    for (const auto& [id, troop] : m_store->troopTable.Map) {
        if (!predicate(troop)) continue;
        ++count;
        if (out != nullptr) out->push_back(troop);
    }
    return count;
}

// Replaces the content of out. The rows come in no fixed order; a caller that shows them has to
// sort them.
void CDataSystem::GetAllTroopSettings(std::vector<const STroopSetting*>& out) const {
    out.clear();
    Collect(m_store->troopTable.Map, out, [](const STroopSetting*) { return true; });
}

// Scans the whole table and returns the first match, or null when no troop has that stage. If
// several troops share a stage, which one comes back is not fixed.
const STroopSetting* CDataSystem::FindTroopByStage(int stage) const {
    for (const auto& [id, troop] : m_store->troopTable.Map) {
        if (troop->Stage == stage) return troop;
    }
    return nullptr;
}

// Lists the Type 2 rows based on this general, leaving out the general's own row. False means that
// the id is not positive, is unknown or has no such rows; out is empty in all three cases.
bool CDataSystem::GetGeneralSkins(int generalId, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    if (generalId <= 0 || !m_store->generalTable.Map.contains(generalId)) return false;
    // List is used rather than Map, so the result follows file order. For general 100, the Type 2
    // rows 101 and 102 with BaseId 100 are taken.
    Collect(m_store->generalTable.List, out, [generalId](const SGeneralSetting* general) {
        return general->Type == 2 && general->BaseId == generalId && general->Id != generalId;
    });
    return !out.empty();
}

// Lists the general's own row together with its Type 2 rows, in file order. Type 2 rows are
// matched by BaseId and the others by Id: 100 gives 100, 101 and 102 when the last two are Type 2
// with base 100, while asking for 101 does not find row 101. An unknown id leaves out empty unless
// Type 2 rows name it as their base.
void CDataSystem::GetGeneralForms(int generalId, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    Collect(m_store->generalTable.List, out, [generalId](const SGeneralSetting* general) {
        return (general->Type == 2 ? general->BaseId : general->Id) == generalId;
    });
}

// Walks Map, so a repeated Id appears once, as its last row, and the order is not fixed.
void CDataSystem::GetGeneralsOfSource(int sourceType, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    Collect(m_store->generalTable.Map, out,
            [sourceType](const SGeneralSetting* general) { return general->SourceType == sourceType; });
}

// Picks the generals flagged NeedShowDesc, in file order.
void CDataSystem::GetLoadingGenerals(std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    Collect(m_store->generalTable.List, out,
            [](const SGeneralSetting* general) { return general->NeedShowDesc; });
}

// Collects the BaseId values that two or more generals carry. Unlike the vector lookups around it,
// this one adds to out without clearing it.
void CDataSystem::GetSharedGeneralBaseIds(std::set<int>& out) const {
    std::unordered_map<int, int> carriers;
    for (const auto& [id, general] : m_store->generalTable.Map) {
        // A new key starts at 0, so the test is true exactly once per base, at its second carrier.
        // A base carried by 100, 101 and 102 is inserted when the second of them is met and not
        // again at the third.
        if (++carriers[general->BaseId] == 2) out.insert(general->BaseId);
    }
}

int CDataSystem::GetMaxGeneralLevel() const {
    int top = 0;
    bool any = false;
    for (const auto& [id, level] : m_store->generalLevelTable.Map) {
        // The flag lets the first row set the result whatever its level: levels -3 and -1 give -1,
        // where a plain comparison with 0 would give 0. An empty table gives 0.
        if (!any || level->Level > top) top = level->Level;
        any = true;
    }
    return top;
}

void CDataSystem::GetAllGeneralLevels(std::vector<const SGeneralLevelSetting*>& out) const {
    out.clear();
    Collect(m_store->generalLevelTable.Map, out, [](const SGeneralLevelSetting*) { return true; });
    // Map has no order of its own. Its Ids are unique, so sorting by Id gives the same sequence on
    // each call.
    SortById(out);
}

void CDataSystem::GetAllGeneralTitles(std::vector<const SGeneralTitleSetting*>& out) const {
    out.clear();
    Collect(m_store->generalTitleTable.Map, out, [](const SGeneralTitleSetting*) { return true; });
    SortById(out);
}

// Lists one type's ranks from the lowest Level up, sorted by Level and not by Id. Ranks of equal
// Level come in no fixed order.
void CDataSystem::GetGeneralRanksOfType(int type, std::vector<const SGeneralRankSetting*>& out) const {
    out.clear();
    Collect(m_store->generalRankTable.Map, out,
            [type](const SGeneralRankSetting* rank) { return rank->Type == type; });
    std::sort(out.begin(), out.end(),
              [](const SGeneralRankSetting* a, const SGeneralRankSetting* b) { return a->Level < b->Level; });
}

// The group is matched against BaseId, not Id, and the row with the highest Level wins. Null is
// returned when no skill carries that base.
const SSkillSetting* CDataSystem::GetTopSkillOfGroup(int skillGroup) const {
    const SSkillSetting* top = nullptr;
    for (const auto& [id, skill] : m_store->skillTable.Map) {
        if (skill->BaseId == skillGroup && (top == nullptr || skill->Level > top->Level)) top = skill;
    }
    return top;
}

void CDataSystem::GetFettersOfGeneral(int generalId, std::vector<const SFetterSetting*>& out) const {
    out.clear();
    for (const auto& [id, fetter] : m_store->fetterTable.Map) {
        for (int bound : fetter->GeneralIds) {
            // There is no break after a match, so a fetter is added once for each time its list
            // names the general.
            if (bound == generalId) out.push_back(fetter);
        }
    }
}

void CDataSystem::GetAllFetters(std::vector<const SFetterSetting*>& out) const {
    out.clear();
    Collect(m_store->fetterTable.Map, out, [](const SFetterSetting*) { return true; });
}

// Results come ordered by Pool, and by file order within a pool, because List was sorted that way
// at load.
void CDataSystem::GetGeneralLuckSettings(std::vector<const SGeneralLuckSetting*>& out,
                                         const TPredicate<SGeneralLuckSetting>& predicate) const {
    out.clear();
    // AcceptAll holds the predicate by reference, which is fine here because the test is used up
    // before this call returns. An empty predicate accepts each row.
    Collect(m_store->generalLuckTable.List, out, AcceptAll(predicate));
}

// Lists the generals of one pool in file order. A general appears once per luck row that names it.
void CDataSystem::GetLuckPoolGenerals(int pool, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    for (const SGeneralLuckSetting* luck : m_store->generalLuckTable.List) {
        if (luck->Pool != pool) continue;
        // Rows that name a general missing from the general table are skipped, so out holds no
        // null pointers.
        if (const SGeneralSetting* general = FindRow(m_store->generalTable.Map, luck->GeneralId))
            out.push_back(general);
    }
}

// Lists the generals above Quality 3 whose SingleRngs span is the narrowest in the pool, ties
// included. The result says only whether pool is above 99 and not whether anything was found: pool
// 100 gives true even with out empty, and pool 99 gives false even with out filled.
bool CDataSystem::GetLuckPoolGroups(int pool, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    int64_t narrowest = std::numeric_limits<int64_t>::max();
    for (const SGeneralLuckSetting* luck : m_store->generalLuckTable.List) {
        // The size test guards the two index reads below; a row without exactly two numbers takes
        // no part.
        if (luck->Pool != pool || luck->SingleRngs.size() != 2) continue;
        const SGeneralSetting* general = FindRow(m_store->generalTable.Map, luck->GeneralId);
        if (general == nullptr || general->Quality <= 3) continue;
        // Widened to 64 bits before subtracting, since the difference of two ints may not fit an
        // int.
        const int64_t width = static_cast<int64_t>(luck->SingleRngs[1]) - luck->SingleRngs[0];
        // A narrower span discards what was gathered so far, then the next test adds its general.
        // Spans 1-10, 11-15 and 16-20 have widths 9, 4 and 4: the first general is added, then
        // dropped for the second, and the third joins the second.
        if (width < narrowest) {
            narrowest = width;
            out.clear();
        }
        if (width == narrowest) out.push_back(general);
    }
    return pool > 99;
}

// Null means that the pool has no row for this general, while a row without an effect gives an
// empty string. The pointer leads into the row's own string, so it must not be freed or used after
// the table is cleared.
const char* CDataSystem::GetLuckUIEffect(int pool, int generalId) const {
    for (const SGeneralLuckSetting* luck : m_store->generalLuckTable.List) {
        if (luck->Pool == pool && luck->GeneralId == generalId) return luck->UIEffect.c_str();
    }
    return nullptr;
}

bool CDataSystem::HasLuckUIEffect(int generalId) const {
    return std::any_of(m_store->generalLuckTable.List.begin(), m_store->generalLuckTable.List.end(),
                       [generalId](const SGeneralLuckSetting* luck) {
                           // Looks across all pools, so one row with an effect is enough; rows
                           // with an empty effect do not count.
                           return luck->GeneralId == generalId && !luck->UIEffect.empty();
                       });
}

// ---- Lookups over the data system ----

const STroopLevelSetting* GetTroopSetting(const CDataSystem& data, int troopId, int level) {
    // The free functions from here on pass straight to the methods of the same name. What the
    // methods do about clearing out, order and null results holds for these as well.
    return data.GetTroopSetting(troopId, level);
}

int GetTroopSettings(const CDataSystem& data, std::vector<const STroopSetting*>* out,
                     const TDataPredicate<STroopSetting>& predicate) {
    // A null out is allowed and gives the count alone.
    return data.GetTroopSettings(out, predicate);
}

void GetAllTroopSettings(const CDataSystem& data, std::vector<const STroopSetting*>& out) {
    data.GetAllTroopSettings(out);
}

const STroopSetting* FindTroopByStage(const CDataSystem& data, int stage) {
    return data.FindTroopByStage(stage);
}

bool GetGeneralSkins(const CDataSystem& data, int generalId, std::vector<const SGeneralSetting*>& out) {
    return data.GetGeneralSkins(generalId, out);
}

void GetGeneralForms(const CDataSystem& data, int generalId, std::vector<const SGeneralSetting*>& out) {
    data.GetGeneralForms(generalId, out);
}

void GetGeneralsOfSource(const CDataSystem& data, int sourceType, std::vector<const SGeneralSetting*>& out) {
    data.GetGeneralsOfSource(sourceType, out);
}

void GetLoadingGenerals(const CDataSystem& data, std::vector<const SGeneralSetting*>& out) {
    data.GetLoadingGenerals(out);
}

void GetSharedGeneralBaseIds(const CDataSystem& data, std::set<int>& out) {
    // The ids are added to what the set already holds.
    data.GetSharedGeneralBaseIds(out);
}

int GetMaxGeneralLevel(const CDataSystem& data) { return data.GetMaxGeneralLevel(); }

void GetAllGeneralLevels(const CDataSystem& data, std::vector<const SGeneralLevelSetting*>& out) {
    data.GetAllGeneralLevels(out);
}

void GetAllGeneralTitles(const CDataSystem& data, std::vector<const SGeneralTitleSetting*>& out) {
    data.GetAllGeneralTitles(out);
}

void GetGeneralRanksOfType(const CDataSystem& data, int type, std::vector<const SGeneralRankSetting*>& out) {
    data.GetGeneralRanksOfType(type, out);
}

const SSkillSetting* GetTopSkillOfGroup(const CDataSystem& data, int skillGroup) {
    return data.GetTopSkillOfGroup(skillGroup);
}

void GetFettersOfGeneral(const CDataSystem& data, int generalId, std::vector<const SFetterSetting*>& out) {
    data.GetFettersOfGeneral(generalId, out);
}

void GetAllFetters(const CDataSystem& data, std::vector<const SFetterSetting*>& out) {
    data.GetAllFetters(out);
}

void GetGeneralLuckSettings(const CDataSystem& data, std::vector<const SGeneralLuckSetting*>& out,
                            const TDataPredicate<SGeneralLuckSetting>& predicate) {
    data.GetGeneralLuckSettings(out, predicate);
}

void GetLuckPoolGenerals(const CDataSystem& data, int pool, std::vector<const SGeneralSetting*>& out) {
    data.GetLuckPoolGenerals(pool, out);
}

bool GetLuckPoolGroups(const CDataSystem& data, int pool, std::vector<const SGeneralSetting*>& out) {
    // As in the method, the result depends on the pool number alone; test out to learn whether a
    // general was found.
    return data.GetLuckPoolGroups(pool, out);
}

const char* GetLuckUIEffect(const CDataSystem& data, int pool, int generalId) {
    // The text still belongs to the table's row; copy it to keep it beyond the table's life.
    return data.GetLuckUIEffect(pool, generalId);
}

bool HasLuckUIEffect(const CDataSystem& data, int generalId) { return data.HasLuckUIEffect(generalId); }
