// The lookups of the tables.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <unordered_map>

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "util/StringUtils.h"

namespace {

// Answers questions about the loaded tables by scanning rows in m_store and handing out pointers
// to them, not copies. Most list queries pass a test to Collect, which only appends; some clear
// the output first and others add to what the caller passed, so check each one before reusing a
// container. Results follow the table's own order unless the method sorts them. Item lookups go
// through MakeItemSetting and may add a row, which is why the methods using them are not const.
// Troop levels are served from an index built on first use.
constexpr int kTopTroopLevel = 30;

// Gives callers an ascending order that does not depend on how the container iterates. Rows with
// equal Ids may land in either order.
template <class Row>
void SortById(std::vector<const Row*>& rows) {
    std::sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->Id < b->Id; });
}

// Appends the rows of any container of (key, row) or of rows that pass the test.
template <class Container, class Row, class Test>
void Collect(const Container& rows, std::vector<const Row*>& out, Test test) {
    for (const auto& entry : rows) {
        const Row* row;
        // The check is made at compile time: map entries have a second member holding the row,
        // while list entries are the row pointer itself. One body thus serves both Map and List.
        if constexpr (requires { entry.second; }) {
            row = entry.second;
        } else {
            row = entry;
        }
        if (test(row)) out.push_back(row);
    }
}

// An empty predicate accepts every row. The returned lambda holds the predicate by reference, so
// it must be used while the caller's predicate is still alive, as the calls to Collect here do.
template <class Row>
auto AcceptAll(const std::function<bool(const Row*)>& predicate) {
    return [&predicate](const Row* row) { return !predicate || predicate(row); };
}

// Both ends are included: {10, 20} accepts 10 and 20 but not 21. A range without exactly two
// values matches nothing.
bool InRange(const std::vector<int>& range, int value) {
    return range.size() == 2 && range[0] <= value && value <= range[1];
}

}  // namespace

// ---- Items ----

const SItemSetting* CDataSystem::GetItemSetting(int id) { return MakeItemSetting(id); }

// Without a predicate all items are returned, in Map order. GetTroopSettings treats an empty
// predicate the opposite way.
void CDataSystem::GetItemSettings(std::vector<const SItemSetting*>& out,
                                  const TPredicate<SItemSetting>& predicate) const {
    out.clear();
    Collect(m_store->itemTable.Map, out, AcceptAll(predicate));
}

void CDataSystem::GetAllItemSettings(std::vector<const SItemSetting*>& out) const {
    out.clear();
    Collect(m_store->itemTable.Map, out, [](const SItemSetting*) { return true; });
    SortById(out);
}

// Takes baseId as given, so 0 returns the items whose BaseId is 0; GetItemsOfBaseInLevels returns
// nothing for it.
void CDataSystem::GetItemsOfBase(std::vector<const SItemSetting*>& out, int baseId) const {
    out.clear();
    Collect(m_store->itemTable.Map, out,
            [baseId](const SItemSetting* item) { return item->BaseId == baseId; });
    SortById(out);
}

// Both level bounds are inclusive, and low above high gives an empty list.
void CDataSystem::GetItemsOfBaseInLevels(std::vector<const SItemSetting*>& out, int baseId, int low,
                                         int high) const {
    out.clear();
    if (baseId <= 0) return;
    Collect(m_store->itemTable.Map, out, [=](const SItemSetting* item) {
        return item->BaseId == baseId && low <= item->Level && item->Level <= high;
    });
    SortById(out);
}

void CDataSystem::GetItemsOfCategory(std::vector<const SItemSetting*>& out, int category) const {
    out.clear();
    Collect(m_store->itemTable.Map, out,
            [category](const SItemSetting* item) { return item->Category == category; });
    SortById(out);
}

// True for an item anywhere in a chain of NextId links. In 101 -> 102 -> 103, item 103 has no
// successor, so the scan for a row pointing at it is what finds it. That scan covers the whole
// item table whenever NextId is not positive.
bool CDataSystem::IsLeveledItem(int id) {
    const SItemSetting* item = GetItemSetting(id);
    if (item == nullptr || item->Id <= 0) return false;
    if (item->NextId > 0) return true;
    return std::any_of(m_store->itemTable.Map.begin(), m_store->itemTable.Map.end(),
                       [id](const auto& entry) { return entry.second->NextId == id; });
}

void CDataSystem::GetItemBoxSettings(std::vector<const SItemBoxSetting*>& out,
                                     const TPredicate<SItemBoxSetting>& predicate) const {
    out.clear();
    Collect(m_store->itemBoxTable.List, out, AcceptAll(predicate));
}

// Both ids must match; if several rows do, the first in Map order is returned.
const STimeGiveShopItemSetting* CDataSystem::FindTimeGiveShopItem(int giveItemId, int costItemId) const {
    for (const auto& [id, item] : m_store->timeGiveShopItemTable.Map) {
        if (item->GiveItemId == giveItemId && item->CostItemId == costItemId) return item;
    }
    return nullptr;
}

void CDataSystem::GetAllTimeGiveShopItems(std::vector<const STimeGiveShopItemSetting*>& out) const {
    out.clear();
    Collect(m_store->timeGiveShopItemTable.Map, out, [](const STimeGiveShopItemSetting*) { return true; });
}

void CDataSystem::GetTradeShopItemsOfPercent(int percentId,
                                             std::vector<const STradeShopItemSetting*>& out) const {
    out.clear();
    Collect(m_store->tradeShopItemTable.Map, out,
            [percentId](const STradeShopItemSetting* item) { return item->PercentId == percentId; });
}

void CDataSystem::GetAllTradeShopItemPercents(std::vector<const STradeShopItemPercentSetting*>& out) const {
    out.clear();
    Collect(m_store->tradeShopItemPercentTable.Map, out,
            [](const STradeShopItemPercentSetting*) { return true; });
}

// ---- Equipment and gem stones ----

void CDataSystem::FindRollTableEntries(int type, int roll,
                                       std::vector<const SEquipmentInfusionSetting*>& out) const {
    out.clear();
    // Rows whose ranges overlap are all returned for the same roll, in List order.
    Collect(m_store->equipmentInfusionTable.List, out, [=](const SEquipmentInfusionSetting* infusion) {
        return infusion->Type == type && InRange(infusion->RandRngs, roll);
    });
}

void CDataSystem::GetAllEquipmentTiers(std::vector<const SEquipmentTierSetting*>& out) const {
    out.clear();
    Collect(m_store->equipmentTierTable.List, out, [](const SEquipmentTierSetting*) { return true; });
}

// Relies on the Item pointers set by LinkTables; a piece without one is left out. The output is
// not cleared, and the sort by Pos covers rows the caller already had in it. A teamId of zero or
// below leaves it untouched.
void CDataSystem::GetTeamEquipments(int teamId, int level, std::vector<const SEquipmentSetting*>& out) const {
    if (teamId <= 0) return;
    Collect(m_store->equipmentTable.List, out, [=](const SEquipmentSetting* piece) {
        return piece->TeamId == teamId && piece->Item != nullptr && piece->Item->Level == level;
    });
    std::sort(out.begin(), out.end(),
              [](const SEquipmentSetting* a, const SEquipmentSetting* b) { return a->Pos < b->Pos; });
}

// Appends every bonus of the team, reached or not. An unknown team adds nothing.
void CDataSystem::GetEquipmentTeamBonuses(int teamId, std::vector<const SEquipmentTeamSetting*>& out) const {
    const auto team = m_store->equipmentTeamTable.ByTeamId.find(teamId);
    if (team == m_store->equipmentTeamTable.ByTeamId.end()) return;
    out.insert(out.end(), team->second.begin(), team->second.end());
}

void CDataSystem::GetReachedEquipmentTeamBonuses(int teamId, int pieces,
                                                 std::vector<const SEquipmentTeamSetting*>& out) const {
    const auto team = m_store->equipmentTeamTable.ByTeamId.find(teamId);
    if (team == m_store->equipmentTeamTable.ByTeamId.end()) return;
    // Thresholds add up rather than replace each other: with bonuses at 2, 4 and 6 pieces, 5
    // pieces return the first two.
    Collect(team->second, out,
            [pieces](const SEquipmentTeamSetting* bonus) { return bonus->NeedCount <= pieces; });
}

void CDataSystem::GetTopEquipmentTeamBonuses(std::map<int, const SEquipmentTeamSetting*>& out) const {
    out.clear();
    for (const SEquipmentTeamSetting* bonus : m_store->equipmentTeamTable.List) {
        if (bonus->TeamId <= 0) continue;
        // emplace leaves an existing entry alone and returns it, so the next line can compare the
        // two. On equal NeedCount the row listed first stays.
        const auto [it, inserted] = out.emplace(bonus->TeamId, bonus);
        if (!inserted && bonus->NeedCount > it->second->NeedCount) it->second = bonus;
    }
}

void CDataSystem::GetEquipmentTeamTabs(std::set<int>& out) const {
    for (const SEquipmentTeamSetting* bonus : m_store->equipmentTeamTable.List) out.insert(bonus->TabIndex);
}

// Finds the formula whose stone types equal the given ones, in any order of input. Stones of types
// 3, 1, 1 are sorted to {1, 1, 3}, so a formula can match only if its GemstoneTypes are stored in
// ascending order and are equal in number.
const SGemstoneFormulaSetting* CDataSystem::FindGemstoneFormula(const std::vector<int>& stoneItemIds) {
    std::vector<int> types;
    std::vector<int> levels;
    for (int itemId : stoneItemIds) {
        const SItemSetting* item = GetItemSetting(itemId);
        // Ids without an item or gemstone row are dropped, and the match is made on the stones
        // that remain.
        if (item == nullptr) continue;
        const SGemstoneSetting* stone = FindRow(m_store->gemstoneTable.Map, item->Id);
        if (stone == nullptr) continue;
        types.push_back(stone->Type);
        levels.push_back(item->Level);
    }
    // Sorting types alone breaks their pairing with levels, which does no harm because every level
    // is held against the same NeedLevel.
    std::sort(types.begin(), types.end());
    for (const SGemstoneFormulaSetting* formula : m_store->gemstoneFormulaTable.List) {
        if (formula->GemstoneTypes != types) continue;
        const bool levelled = std::all_of(levels.begin(), levels.end(),
                                          [formula](int level) { return level >= formula->NeedLevel; });
        // The first formula with these types decides. If one stone is below its NeedLevel the
        // answer is null, and later formulas are not tried.
        return levelled ? formula : nullptr;
    }
    return nullptr;
}

void CDataSystem::GetAllGemstoneFormulas(std::vector<const SGemstoneFormulaSetting*>& out) const {
    out.clear();
    Collect(m_store->gemstoneFormulaTable.List, out, [](const SGemstoneFormulaSetting*) { return true; });
}

// ---- Troops ----

void CDataSystem::BuildTroopLevelIndex() const {
    m_troopLevelIndex.clear();
    for (const auto& [id, row] : m_store->troopLevelTable.Map) {
        STroopLevels& levels = m_troopLevelIndex[row->TroopId];
        // The first row met for a level keeps the slot. Levels outside 0 to 30 get no slot but can
        // still become the top row below.
        if (row->Level >= 0 && row->Level <= kTopTroopLevel && levels.byLevel[row->Level] == nullptr) {
            levels.byLevel[row->Level] = row;
        }
        if (levels.top == nullptr || row->Level > levels.top->Level) levels.top = row;
    }
    m_troopLevelIndexValid = true;
}

// Clamps the level to 0 to 30 and falls back to the troop's highest row. Level 45 is looked up as
// 30; if a troop has no row for 20 and its highest is 10, asking for 20 returns the level 10 row,
// so the result's Level can differ from the one requested. Null means the troop has no rows at
// all.
const STroopLevelSetting* CDataSystem::GetTroopSetting(int troopId, int level) const {
    if (!m_troopLevelIndexValid) BuildTroopLevelIndex();
    const auto troop = m_troopLevelIndex.find(troopId);
    if (troop == m_troopLevelIndex.end()) return nullptr;
    const STroopLevels& levels = troop->second;
    const STroopLevelSetting* exact = levels.byLevel[std::clamp(level, 0, kTopTroopLevel)];
    return exact != nullptr ? exact : levels.top;
}

// Pass null for out to get just the count. An empty predicate selects nothing: the result is 0 and
// the list is left empty.
int CDataSystem::GetTroopSettings(std::vector<const STroopSetting*>* out,
                                  const TPredicate<STroopSetting>& predicate) const {
    if (out != nullptr) out->clear();
    if (!predicate) return 0;
    int count = 0;
    for (const auto& [id, troop] : m_store->troopTable.Map) {
        if (!predicate(troop)) continue;
        ++count;
        if (out != nullptr) out->push_back(troop);
    }
    return count;
}

void CDataSystem::GetAllTroopSettings(std::vector<const STroopSetting*>& out) const {
    out.clear();
    Collect(m_store->troopTable.Map, out, [](const STroopSetting*) { return true; });
}

// Several troops may share a stage; the first in Map order is returned.
const STroopSetting* CDataSystem::FindTroopOfStage(int stage) const {
    for (const auto& [id, troop] : m_store->troopTable.Map) {
        if (troop->Stage == stage) return troop;
    }
    return nullptr;
}

// ---- Generals, skills, fetters and the luck draw ----

bool CDataSystem::GetGeneralSkins(int generalId, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    // An unknown general returns false with an empty list, the same result as a general without
    // skins.
    if (generalId <= 0 || !m_store->generalTable.Map.contains(generalId)) return false;
    Collect(m_store->generalTable.List, out, [generalId](const SGeneralSetting* general) {
        // Tests the rows directly instead of reading SkinIds, and leaves out the general's own
        // row.
        return general->Type == 2 && general->BaseId == generalId && general->Id != generalId;
    });
    return !out.empty();
}

// Rows of Type 2 are matched by BaseId and others by their own Id. With general 10 and a Type 2
// row 1010 based on it, asking for 10 returns both, while asking for 1010 returns neither.
void CDataSystem::GetGeneralForms(int generalId, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    Collect(m_store->generalTable.List, out, [generalId](const SGeneralSetting* general) {
        return (general->Type == 2 ? general->BaseId : general->Id) == generalId;
    });
}

void CDataSystem::GetGeneralsOfSource(int sourceType, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    Collect(m_store->generalTable.Map, out,
            [sourceType](const SGeneralSetting* general) { return general->SourceType == sourceType; });
}

void CDataSystem::GetSharedGeneralBaseIds(std::set<int>& out) const {
    std::unordered_map<int, int> carriers;
    for (const auto& [id, general] : m_store->generalTable.Map) {
        // Testing for exactly 2 adds a BaseId once, when its second carrier turns up; a third
        // changes nothing. Ids already in the caller's set stay there.
        if (++carriers[general->BaseId] == 2) out.insert(general->BaseId);
    }
}

int CDataSystem::GetMaxGeneralLevel() const {
    int top = 0;
    bool any = false;
    for (const auto& [id, level] : m_store->generalLevelTable.Map) {
        // The flag makes the first row count even if its level is negative. An empty table gives
        // 0.
        if (!any || level->Level > top) top = level->Level;
        any = true;
    }
    return top;
}

void CDataSystem::GetAllGeneralLevels(std::vector<const SGeneralLevelSetting*>& out) const {
    out.clear();
    Collect(m_store->generalLevelTable.Map, out, [](const SGeneralLevelSetting*) { return true; });
    SortById(out);
}

void CDataSystem::GetAllGeneralTitles(std::vector<const SGeneralTitleSetting*>& out) const {
    out.clear();
    Collect(m_store->generalTitleTable.Map, out, [](const SGeneralTitleSetting*) { return true; });
    SortById(out);
}

// Ordered by Level, not by Id as the other general lists are.
void CDataSystem::GetGeneralRanksOfType(int type, std::vector<const SGeneralRankSetting*>& out) const {
    out.clear();
    Collect(m_store->generalRankTable.Map, out,
            [type](const SGeneralRankSetting* rank) { return rank->Type == type; });
    std::sort(out.begin(), out.end(),
              [](const SGeneralRankSetting* a, const SGeneralRankSetting* b) { return a->Level < b->Level; });
}

// On equal levels the first row met wins. A skill LinkTables made from a buff has its own id as
// BaseId, so it is found under that id.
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
            // There is no break here, so a fetter is added once for each time it names the
            // general.
            if (bound == generalId) out.push_back(fetter);
        }
    }
}

void CDataSystem::GetAllFetters(std::vector<const SFetterSetting*>& out) const {
    out.clear();
    Collect(m_store->fetterTable.Map, out, [](const SFetterSetting*) { return true; });
}

void CDataSystem::GetGeneralLuckSettings(std::vector<const SGeneralLuckSetting*>& out,
                                         const TPredicate<SGeneralLuckSetting>& predicate) const {
    out.clear();
    Collect(m_store->generalLuckTable.List, out, AcceptAll(predicate));
}

// Follows the order of the luck rows. A general with two rows in the pool appears twice, and a
// luck row without a general row is passed over.
void CDataSystem::GetLuckPoolGenerals(int pool, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    for (const SGeneralLuckSetting* luck : m_store->generalLuckTable.List) {
        if (luck->Pool != pool) continue;
        if (const SGeneralSetting* general = FindRow(m_store->generalTable.Map, luck->GeneralId))
            out.push_back(general);
    }
}

bool CDataSystem::GetLuckPoolGroups(int pool, std::vector<const SGeneralSetting*>& out) const {
    out.clear();
    // Starting from the largest value lets the first suitable row always set the width.
    int64_t narrowest = std::numeric_limits<int64_t>::max();
    for (const SGeneralLuckSetting* luck : m_store->generalLuckTable.List) {
        if (luck->Pool != pool || luck->SingleRngs.size() != 2) continue;
        const SGeneralSetting* general = FindRow(m_store->generalTable.Map, luck->GeneralId);
        // Only generals of Quality above 3 compete for the narrowest range.
        if (general == nullptr || general->Quality <= 3) continue;
        // Widened to 64 bits before subtracting, since the difference of two ints may not fit an
        // int.
        const int64_t width = static_cast<int64_t>(luck->SingleRngs[1]) - luck->SingleRngs[0];
        // A narrower range discards what was gathered so far, and ties are kept together: widths
        // 50, 20, 20 leave the two generals of width 20.
        if (width < narrowest) {
            narrowest = width;
            out.clear();
        }
        if (width == narrowest) out.push_back(general);
    }
    // The result depends on the pool number alone, not on whether any general was found.
    return pool > 99;
}

// The pointer refers to the string inside the row, so it must not be freed or kept beyond that
// row. Null means there is no such luck row; a row without an effect gives an empty string.
const char* CDataSystem::GetLuckUIEffect(int pool, int generalId) const {
    for (const SGeneralLuckSetting* luck : m_store->generalLuckTable.List) {
        if (luck->Pool == pool && luck->GeneralId == generalId) return luck->UIEffect.c_str();
    }
    return nullptr;
}

// Looks across all pools, unlike GetLuckUIEffect, and ignores rows with an empty effect.
bool CDataSystem::HasLuckUIEffect(int generalId) const {
    return std::any_of(m_store->generalLuckTable.List.begin(), m_store->generalLuckTable.List.end(),
                       [generalId](const SGeneralLuckSetting* luck) {
                           return luck->GeneralId == generalId && !luck->UIEffect.empty();
                       });
}

// ---- Stages and chapters ----

void CDataSystem::GetStageSettings(std::vector<const SStageSetting*>& out,
                                   const TPredicate<SStageSetting>& predicate) const {
    out.clear();
    Collect(m_store->stageTable.Map, out, AcceptAll(predicate));
}

// Selects the same stages as GetStagesOfChapter, but in Map order instead of by Id.
void CDataSystem::GetChapterStageSettings(std::vector<const SStageSetting*>& out, int chapterId) const {
    GetStageSettings(out, [chapterId](const SStageSetting* stage) { return stage->ChapterId == chapterId; });
}

void CDataSystem::GetStagesOfChapter(std::vector<const SStageSetting*>& out, int chapterId) const {
    out.clear();
    Collect(m_store->stageTable.Map, out,
            [chapterId](const SStageSetting* stage) { return stage->ChapterId == chapterId; });
    SortById(out);
}

// The type belongs to the chapter, so each stage's chapter is looked up; a stage whose chapter has
// no row is left out.
void CDataSystem::GetStagesOfChapterType(std::vector<const SStageSetting*>& out, int chapterType) const {
    out.clear();
    Collect(m_store->stageTable.Map, out, [this, chapterType](const SStageSetting* stage) {
        const SChapterSetting* chapter = FindRow(m_store->chapterTable.Map, stage->ChapterId);
        return chapter != nullptr && chapter->Type == chapterType;
    });
    SortById(out);
}

// Counts from 1 in Id order within the chapter: among stages 301, 302 and 305, stage 305 is 3. An
// unknown stage gives 0.
int CDataSystem::GetStageIndex(int stageId) const {
    const SStageSetting* stage = FindRow(m_store->stageTable.Map, stageId);
    if (stage == nullptr) return 0;
    std::vector<const SStageSetting*> stages;
    GetStagesOfChapter(stages, stage->ChapterId);
    const auto it = std::find(stages.begin(), stages.end(), stage);
    return it == stages.end() ? 0 : static_cast<int>(it - stages.begin()) + 1;
}

const SStageSetting* CDataSystem::FindArenaSeasonStage(int value) const {
    // Zero and negative values are refused even if a stage's range would include them.
    if (value <= 0) return nullptr;
    for (const auto& [id, stage] : m_store->stageTable.Map) {
        if (InRange(stage->ArenaSeasonRngs, value)) return stage;
    }
    return nullptr;
}

// The flags are only ever raised and the ids only added, so the caller must set both flags to
// false and empty the set beforehand. For an unknown stage it returns null and touches none of
// them.
const SStageSetting* CDataSystem::GetStageRewardSummary(int stageId, bool& hasType2, bool& hasType1,
                                                        std::set<int>& itemIds) const {
    const SStageSetting* stage = FindRow(m_store->stageTable.Map, stageId);
    if (stage == nullptr) return nullptr;
    // Begins at 1, so the first entry of RewardNums does not count towards the summary. With no
    // entries or just one, the loop does not run.
    for (size_t i = 1; i < stage->RewardNums.size(); ++i) {
        const SBag& bag = stage->RewardNums[i];
        if (bag.GetCounter(2) > 0) hasType2 = true;
        if (bag.GetCounter(1) > 0) hasType1 = true;
        for (const SIntTriple& item : bag.Items) itemIds.insert(item.Id);
    }
    return stage;
}

// The code packs type * 100 + row, with rows counted from 1. Code 1203 is type 12, row 3, found at
// index 2. Code 1200 has row 0 and gives null, as do negative codes and rows past the end of the
// type's list.
const SStageRewardSetting* CDataSystem::FindStageReward(int code) const {
    const int row = code % 100;
    if (row <= 0) return nullptr;
    const auto type = m_store->stageRewardTable.ByType.find(code / 100);
    if (type == m_store->stageRewardTable.ByType.end() || static_cast<int>(type->second.size()) < row)
        return nullptr;
    return type->second[row - 1];
}

// Does not clear the output, and sorts everything in it by Id. FindChapter and FindCityChapter
// therefore start from an empty list.
void CDataSystem::GetChaptersOfType(std::vector<const SChapterSetting*>& out, int type) const {
    Collect(m_store->chapterTable.Map, out,
            [type](const SChapterSetting* chapter) { return chapter->Type == type; });
    SortById(out);
}

void CDataSystem::GetChaptersOfTab(int tab, std::vector<const SChapterSetting*>& out) const {
    Collect(m_store->chapterTable.Map, out,
            [tab](const SChapterSetting* chapter) { return chapter->TabIndex == tab; });
    SortById(out);
}

void CDataSystem::GetChapterTabsOfType(std::set<int>& out, int type) const {
    for (const auto& [id, chapter] : m_store->chapterTable.Map) {
        if (chapter->Type == type) out.insert(chapter->TabIndex);
    }
}

void CDataSystem::GetChapterIdsAt(std::vector<int>& out, int tab, int type, int difficulty) const {
    for (const auto& [id, chapter] : m_store->chapterTable.Map) {
        if (chapter->Type == type && chapter->TabIndex == tab && chapter->Difficulty == difficulty) {
            out.push_back(chapter->Id);
        }
    }
}

const SChapterSetting* CDataSystem::FindChapter(int type, int group, int difficulty) const {
    std::vector<const SChapterSetting*> chapters;
    GetChaptersOfType(chapters, type);
    for (const SChapterSetting* chapter : chapters) {
        // The list is sorted by Id, so the match with the lowest Id wins.
        if (chapter->Group == group && chapter->Difficulty == difficulty) return chapter;
    }
    return nullptr;
}

const SChapterSetting* CDataSystem::FindCityChapter(int cityId) const {
    std::vector<const SChapterSetting*> chapters;
    // Only chapters of type 3 are considered when matching a city.
    GetChaptersOfType(chapters, 3);
    for (const SChapterSetting* chapter : chapters) {
        if (chapter->CityId == cityId) return chapter;
    }
    return nullptr;
}

// Ranks the chapter from 1 by counting lower Ids with the same type and difficulty, so no sorted
// list is needed: with 11, 12 and 15 in that set, 15 gets 3. An unknown chapter gives 0.
int CDataSystem::GetChapterIndex(int chapterId) const {
    const SChapterSetting* chapter = FindRow(m_store->chapterTable.Map, chapterId);
    if (chapter == nullptr) return 0;
    int before = 0;
    for (const auto& [id, other] : m_store->chapterTable.Map) {
        if (other->Type == chapter->Type && other->Difficulty == chapter->Difficulty &&
            other->Id < chapter->Id) {
            ++before;
        }
    }
    return before + 1;
}

// ---- Purchases ----

void CDataSystem::GetPaySettings(int type, std::vector<const SPaySetting*>& out) {
    out.clear();
    // The offer context supplies the time when one is set; the system clock is the fallback. The
    // weekday is worked out once, so all rows are judged by the same day.
    const int64_t now = m_payOfferContext != nullptr ? m_payOfferContext->GetCurrentTime()
                                                     : static_cast<int64_t>(std::time(nullptr));
    const int weekday = DayOfWeek(now);
    for (const SPaySetting* pay : m_store->payTable.List) {
        // Type -1 stands for every type.
        if (type != -1 && pay->Type != type) continue;
        const std::vector<int>& days = pay->DaysOfWeek;
        // DaysOfWeek can be met in two ways, by today's weekday or by the context's corps check.
        // The row is dropped only if both fail; without a context the weekday alone decides, and
        // an empty list sets no limit.
        if (!days.empty() && std::find(days.begin(), days.end(), weekday) == days.end() &&
            (m_payOfferContext == nullptr || !m_payOfferContext->CorpsContainsAny(days))) {
            continue;
        }
        if (pay->Type == 7 && !pay->RewardNums.Items.empty()) {
            const SItemSetting* item = GetItemSetting(pay->RewardNums.Items.front().Id);
            if (item == nullptr) continue;
            // An item tied to a general is offered only if the context confirms that general, so
            // without a context it is held back. Only the first reward item is examined.
            if (item->NeedGeneralId > 0 && (m_payOfferContext == nullptr ||
                                            !m_payOfferContext->IsGeneralOfferable(item->NeedGeneralId))) {
                continue;
            }
        }
        // Chapter locks apply only when a positive type is requested. Listing with -1 or 0 keeps
        // entries whose chapter is still locked.
        if (type > 0 && pay->NeedChapterId > 0 &&
            (m_payOfferContext == nullptr || !m_payOfferContext->IsChapterUnlocked(pay->NeedChapterId))) {
            continue;
        }
        out.push_back(pay);
    }
}

// ---- Conquest, achievements, families and the rest ----

void CDataSystem::GetConquestScoreRewards(int conquestId,
                                          std::vector<const SConquestScoreRewardSetting*>& out) const {
    Collect(
        m_store->conquestScoreRewardTable.List, out,
        [conquestId](const SConquestScoreRewardSetting* reward) { return reward->ConquestId == conquestId; });
}

void CDataSystem::GetChallConquestRewards(int catalog,
                                          std::vector<const SChallConquestRewardSetting*>& out) const {
    out.clear();
    Collect(
        m_store->challConquestRewardTable.List, out,
        [catalog](const SChallConquestRewardSetting* reward) { return reward->RewardCatalog == catalog; });
}

void CDataSystem::GetChallConquestBuffsOfConquest(int conquestId,
                                                  std::vector<const SChallConquestBuffSetting*>& out) const {
    Collect(m_store->challConquestBuffTable.List, out, [conquestId](const SChallConquestBuffSetting* buff) {
        return buff->ConquestIds.contains(conquestId);
    });
}

const SChallConquestBuffSetting* CDataSystem::FindChallConquestBuff(int baseId, int x, int y) const {
    for (const SChallConquestBuffSetting* buff : m_store->challConquestBuffTable.List) {
        if (buff->BaseId == baseId && buff->PosA == x && buff->PosB == y) return buff;
    }
    return nullptr;
}

// Returns a pointer to the table's own list, not a copy. Null means that the class, or the type
// within it, has no entry.
const std::vector<SAchievementSetting*>* CDataSystem::FindAchievementLevels(int achievementClass,
                                                                            int type) const {
    const auto byClass = m_store->achievementTable.ByClassType.find(achievementClass);
    if (byClass == m_store->achievementTable.ByClassType.end()) return nullptr;
    const auto byType = byClass->second.find(type);
    return byType == byClass->second.end() ? nullptr : &byType->second;
}

std::vector<int> CDataSystem::GetAchievementTypes(int achievementClass) const {
    std::vector<int> types;
    const auto byClass = m_store->achievementTable.ByClassType.find(achievementClass);
    if (byClass == m_store->achievementTable.ByClassType.end()) return types;
    for (const auto& [type, rows] : byClass->second) types.push_back(type);
    return types;
}

// A type is added for each of its rows at that level, so it repeats if several rows share the
// level.
std::vector<int> CDataSystem::GetAchievementTypesAtLevel(int achievementClass, int level) const {
    std::vector<int> types;
    const auto byClass = m_store->achievementTable.ByClassType.find(achievementClass);
    if (byClass == m_store->achievementTable.ByClassType.end()) return types;
    for (const auto& [type, rows] : byClass->second) {
        for (const SAchievementSetting* row : rows) {
            if (row->Level == level) types.push_back(row->Type);
        }
    }
    return types;
}

void CDataSystem::GetAchievementsOfClass(int achievementClass,
                                         std::vector<const SAchievementSetting*>& out) const {
    Collect(m_store->achievementTable.Map, out,
            [achievementClass](const SAchievementSetting* row) { return row->Class == achievementClass; });
}

void CDataSystem::GetFamousFamilyChapterIds(int countryId, std::set<int>& out) const {
    for (const auto& [id, chapter] : m_store->famousFamilyChapterTable.Map) {
        if (chapter->CountryId == countryId) out.insert(chapter->Id);
    }
}

void CDataSystem::GetFamousFamilyCountryIds(std::set<int>& out) const {
    for (const auto& [id, chapter] : m_store->famousFamilyChapterTable.Map) out.insert(chapter->CountryId);
}

const SFamousFamilyChapterSetting* CDataSystem::FindFamousFamilyChapterOfCountry(int countryId) const {
    for (const auto& [id, chapter] : m_store->famousFamilyChapterTable.Map) {
        if (chapter->CountryId == countryId) return chapter;
    }
    return nullptr;
}

void CDataSystem::GetFamousFamilyNodes(int chapterId,
                                       std::vector<const SFamousFamilyNodeSetting*>& out) const {
    Collect(m_store->famousFamilyNodeTable.Map, out, [chapterId](const SFamousFamilyNodeSetting* node) {
        return node->FamousFamilyChapterId == chapterId;
    });
}

void CDataSystem::GetFamousFamilyNodesOfCountry(int countryId,
                                                std::vector<const SFamousFamilyNodeSetting*>& out) const {
    // Nodes hold only a chapter id, so the country is reached through the chapter row; nodes
    // without one are left out.
    Collect(m_store->famousFamilyNodeTable.Map, out, [this, countryId](const SFamousFamilyNodeSetting* node) {
        const SFamousFamilyChapterSetting* chapter =
            FindRow(m_store->famousFamilyChapterTable.Map, node->FamousFamilyChapterId);
        return chapter != nullptr && chapter->CountryId == countryId;
    });
}

// Follows the NextNodeId link backwards by scanning. The id is not range checked, so 0 finds a
// node whose NextNodeId is 0, if there is one.
const SFamousFamilyNodeSetting* CDataSystem::FindFamousFamilyNodeBefore(int nodeId) const {
    for (const auto& [id, node] : m_store->famousFamilyNodeTable.Map) {
        if (node->NextNodeId == nodeId) return node;
    }
    return nullptr;
}

const SFamousFamilyNodeSetting* CDataSystem::FindFamousFamilyNodeAt(int chapterId, int areaId) const {
    for (const auto& [id, node] : m_store->famousFamilyNodeTable.Map) {
        if (node->FamousFamilyChapterId == chapterId && node->AreaId == areaId) return node;
    }
    return nullptr;
}

void CDataSystem::GetInvasionBuffIds(int score, std::vector<int>& out) const {
    if (score <= 0) return;
    for (const auto& [id, point] : m_store->invasionPointTable.Map) {
        // Every threshold reached contributes: with NeedScore 100, 200 and 300, a score of 250
        // collects the buffs of the first two. An id listed by two rows is added twice.
        if (point->NeedScore <= score) out.insert(out.end(), point->buffids.begin(), point->buffids.end());
    }
}

void CDataSystem::GetAllInvasionPoints(std::vector<const SInvasionPointSetting*>& out) const {
    Collect(m_store->invasionPointTable.Map, out, [](const SInvasionPointSetting*) { return true; });
}
