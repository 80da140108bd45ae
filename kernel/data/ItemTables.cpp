// Readers and lookups of the item, equipment and gem stone tables.

#include <algorithm>

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "data/TableQuery.h"

namespace {

// Pairs the field names of the JSON rows with the members they fill; a member missing here is not
// read by name. ItemId and InLuckPool are missing: the reader below sets ItemId by a rule, and
// InLuckPool starts as false.
constexpr TMember<SItemSetting> kItemMembers[] = {
    {"SplitRewardNums", &SItemSetting::SplitRewardNums},
    {"PriceMedal", &SItemSetting::PriceMedal},
    {"BatchSize", &SItemSetting::BatchSize},
    {"SkillId", &SItemSetting::SkillId},
    {"UpCostGold", &SItemSetting::UpCostGold},
    {"PriceSoul", &SItemSetting::PriceSoul},
    {"StockSize", &SItemSetting::StockSize},
    {"Category", &SItemSetting::Category},
    {"Photo", &SItemSetting::Photo},
    {"CostMana", &SItemSetting::CostMana},
    {"NeedChapterId", &SItemSetting::NeedChapterId},
    {"Index", &SItemSetting::Index},
    {"UpCostNums", &SItemSetting::UpCostNums},
    {"TradeCostNums", &SItemSetting::TradeCostNums},
    {"PriceGold", &SItemSetting::PriceGold},
    {"Level", &SItemSetting::Level},
    {"Id", &SItemSetting::Id},
    {"NextId", &SItemSetting::NextId},
    {"StackSize", &SItemSetting::StackSize},
    {"SplitRndRewardNums", &SItemSetting::SplitRndRewardNums},
    {"SellPercent", &SItemSetting::SellPercent},
    {"NeedGeneralId", &SItemSetting::NeedGeneralId},
    {"Icon", &SItemSetting::Icon},
    {"Quality", &SItemSetting::Quality},
    {"RecyclePriceGold", &SItemSetting::RecyclePriceGold},
    {"BaseId", &SItemSetting::BaseId},
    {"DropRngs", &SItemSetting::DropRngs},
};

// Covers the whole row, so a box row needs no rule after reading.
constexpr TMember<SItemBoxSetting> kItemBoxMembers[] = {
    {"CountRngs", &SItemBoxSetting::CountRngs},
    {"ItemRngs", &SItemBoxSetting::ItemRngs},
    {"ItemId", &SItemBoxSetting::ItemId},
    {"BoxId", &SItemBoxSetting::BoxId},
    {"Id", &SItemBoxSetting::Id},
};

// GiveItemId and CostItemId matter most to the code below: the reader files rows by the first, and
// FindTimeGiveShopItem matches on both.
constexpr TMember<STimeGiveShopItemSetting> kTimeGiveShopItemMembers[] = {
    {"CostItemId", &STimeGiveShopItemSetting::CostItemId},
    {"WeekGiveItemCount", &STimeGiveShopItemSetting::WeekGiveItemCount},
    {"Id", &STimeGiveShopItemSetting::Id},
    {"GiveItemId", &STimeGiveShopItemSetting::GiveItemId},
    {"CostItemCount", &STimeGiveShopItemSetting::CostItemCount},
};

// Item and UpSkillGeneralIds are left out because they are links to other tables rather than
// fields of this file. GetTeamEquipments depends on Item, so it finds a piece only once that link
// is set.
constexpr TMember<SEquipmentSetting> kEquipmentMembers[] = {
    {"Id", &SEquipmentSetting::Id},
    {"PlusAdvantages", &SEquipmentSetting::PlusAdvantages},
    {"UpSkillId", &SEquipmentSetting::UpSkillId},
    {"RiseAbilities", &SEquipmentSetting::RiseAbilities},
    {"BuffIds", &SEquipmentSetting::BuffIds},
    {"Pos", &SEquipmentSetting::Pos},
    {"RuneType", &SEquipmentSetting::RuneType},
    {"TeamId", &SEquipmentSetting::TeamId},
    {"PlusAbilities", &SEquipmentSetting::PlusAbilities},
    {"InfusionType", &SEquipmentSetting::InfusionType},
    {"GeneralId", &SEquipmentSetting::GeneralId},
    {"AttackPower", &SEquipmentSetting::AttackPower},
};

constexpr TMember<SEquipmentTierSetting> kEquipmentTierMembers[] = {
    {"Id", &SEquipmentTierSetting::Id},
    {"DamageDeepen", &SEquipmentTierSetting::DamageDeepen},
    {"AttackPower", &SEquipmentTierSetting::AttackPower},
    {"Level", &SEquipmentTierSetting::Level},
    {"DamageResist", &SEquipmentTierSetting::DamageResist},
};

// TeamId and NeedCount steer the bonus lookups below. Several rows can share one TeamId, each with
// its own NeedCount.
constexpr TMember<SEquipmentTeamSetting> kEquipmentTeamMembers[] = {
    {"Id", &SEquipmentTeamSetting::Id},
    {"RewardNums", &SEquipmentTeamSetting::RewardNums},
    {"AttackPower", &SEquipmentTeamSetting::AttackPower},
    {"NeedCount", &SEquipmentTeamSetting::NeedCount},
    {"TabIndex", &SEquipmentTeamSetting::TabIndex},
    {"TeamId", &SEquipmentTeamSetting::TeamId},
    {"BuffIds", &SEquipmentTeamSetting::BuffIds},
    {"NeedShow", &SEquipmentTeamSetting::NeedShow},
};

// Type and RandRngs together decide which rows FindRollTableEntries returns for a roll.
constexpr TMember<SEquipmentInfusionSetting> kEquipmentInfusionMembers[] = {
    {"RandRngs", &SEquipmentInfusionSetting::RandRngs},
    {"BuffIds", &SEquipmentInfusionSetting::BuffIds},
    {"Id", &SEquipmentInfusionSetting::Id},
    {"Quality", &SEquipmentInfusionSetting::Quality},
    {"NeedLevel", &SEquipmentInfusionSetting::NeedLevel},
    {"Type", &SEquipmentInfusionSetting::Type},
};

constexpr TMember<SEquipmentRuneSetting> kEquipmentRuneMembers[] = {
    {"Level", &SEquipmentRuneSetting::Level},     {"Type", &SEquipmentRuneSetting::Type},
    {"Quality", &SEquipmentRuneSetting::Quality}, {"Id", &SEquipmentRuneSetting::Id},
    {"BuffIds", &SEquipmentRuneSetting::BuffIds},
};

// A stone has no level field of its own. FindGemstoneFormula takes the level from the item row
// with the same Id.
constexpr TMember<SGemstoneSetting> kGemstoneMembers[] = {
    {"Id", &SGemstoneSetting::Id},
    {"PlusArcher", &SGemstoneSetting::PlusArcher},
    {"PlusSkillId", &SGemstoneSetting::PlusSkillId},
    {"PlusMorale", &SGemstoneSetting::PlusMorale},
    {"DamageResist", &SGemstoneSetting::DamageResist},
    {"PlusInfantry", &SGemstoneSetting::PlusInfantry},
    {"Type", &SGemstoneSetting::Type},
    {"PlusCavalry", &SGemstoneSetting::PlusCavalry},
    {"PlusBusiness", &SGemstoneSetting::PlusBusiness},
    {"DamageDeepen", &SGemstoneSetting::DamageDeepen},
};

// The order of GemstoneTypes in the file does not matter, since the reader sorts the list after
// filling it.
constexpr TMember<SGemstoneFormulaSetting> kGemstoneFormulaMembers[] = {
    {"Id", &SGemstoneFormulaSetting::Id},
    {"BuffIds", &SGemstoneFormulaSetting::BuffIds},
    {"GemstoneTypes", &SGemstoneFormulaSetting::GemstoneTypes},
    {"SkillId", &SGemstoneFormulaSetting::SkillId},
    {"NeedLevel", &SGemstoneFormulaSetting::NeedLevel},
};

}  // namespace

template <>
void CDataSystem::ReadTable<SItemTable>() {
    // Runs on a row after its fields are read, so Id already has its value. Without this step
    // ItemId would stay 0, as no entry of kItemMembers fills it.
    auto rules = [](const rapidjson::Document&, int, SItemSetting& row) { row.ItemId = row.Id; };
    ReadPlainTable<SItemSetting>(ReadDataFile("json/ItemSettings.json"), kItemMembers, m_store->itemTable,
                                 rules);
}

template <>
void CDataSystem::ReadTable<SItemBoxTable>() {
    ReadPlainTable<SItemBoxSetting>(ReadDataFile("json/ItemBoxSettings.json"), kItemBoxMembers,
                                    m_store->itemBoxTable);
}

template <>
void CDataSystem::ReadTable<STimeGiveShopItemTable>() {
    // Replacing the whole struct drops the pool, the index and the map together, so neither lookup
    // keeps a pointer to a row of an earlier read. Row pointers taken before this call must not be
    // used after it.
    m_store->timeGiveShopItemTable = {};
    ReadTableText<STimeGiveShopItemSetting>(
        ReadDataFile("json/TimeGiveShopItemSettings.json"), kTimeGiveShopItemMembers, SNoRules{},
        [this](std::unique_ptr<STimeGiveShopItemSetting> row) {
            // The pool takes over the row first, and the two lookups below store only the plain
            // pointer it gives back.
            STimeGiveShopItemSetting* item = OwnRow(m_store->timeGiveShopItemTable, std::move(row));
            // The index takes rows with a repeated Id too, while Map does not. With two rows of Id
            // 7, both are listed under their GiveItemId, but a walk over Map meets only the first.
            m_store->timeGiveShopItemTable.ByGiveItemId[item->GiveItemId].push_back(item);
            m_store->timeGiveShopItemTable.Map.emplace(item->Id, item);  // the first row of an Id stays
        });
}

template <>
void CDataSystem::ReadTable<SEquipmentTable>() {
    ReadPlainTable<SEquipmentSetting>(ReadDataFile("json/EquipmentSettings.json"), kEquipmentMembers,
                                      m_store->equipmentTable);
}

template <>
void CDataSystem::ReadTable<SEquipmentTierTable>() {
    ReadPlainTable<SEquipmentTierSetting>(ReadDataFile("json/EquipmentTierSettings.json"),
                                          kEquipmentTierMembers, m_store->equipmentTierTable);
}

template <>
void CDataSystem::ReadTable<SEquipmentTeamTable>() {
    ReadTableText<SEquipmentTeamSetting>(
        ReadDataFile("json/EquipmentTeamSettings.json"), kEquipmentTeamMembers, SNoRules{},
        [this](std::unique_ptr<SEquipmentTeamSetting> row) {
            // InsertRow takes ownership and returns the stored row. ByTeamId is an extra index
            // that has to be filled here by hand; without this the two team bonus lookups that
            // search by team would find nothing. Rows of one team keep the order in which they
            // arrive.
            SEquipmentTeamSetting* team = InsertRow(m_store->equipmentTeamTable, std::move(row));
            m_store->equipmentTeamTable.ByTeamId[team->TeamId].push_back(team);
        });
}

template <>
void CDataSystem::ReadTable<SEquipmentInfusionTable>() {
    ReadPlainTable<SEquipmentInfusionSetting>(ReadDataFile("json/EquipmentInfusionSettings.json"),
                                              kEquipmentInfusionMembers, m_store->equipmentInfusionTable);
}

template <>
void CDataSystem::ReadTable<SEquipmentRuneTable>() {
    ReadPlainTable<SEquipmentRuneSetting>(ReadDataFile("json/EquipmentRuneSettings.json"),
                                          kEquipmentRuneMembers, m_store->equipmentRuneTable);
}

template <>
void CDataSystem::ReadTable<SGemstoneTable>() {
    ReadPlainTable<SGemstoneSetting>(ReadDataFile("json/GemstoneSettings.json"), kGemstoneMembers,
                                     m_store->gemstoneTable);
}

template <>
void CDataSystem::ReadTable<SGemstoneFormulaTable>() {
    // Sorted so that a formula matches a sorted list of stone types.
    auto rules = [](const rapidjson::Document&, int, SGemstoneFormulaSetting& row) {
        // Vectors compare position by position, so a file list of 3, 1, 2 has to become 1, 2, 3 to
        // equal the sorted types that FindGemstoneFormula builds. A repeated type stays in the
        // list and counts.
        std::sort(row.GemstoneTypes.begin(), row.GemstoneTypes.end());
    };
    ReadPlainTable<SGemstoneFormulaSetting>(ReadDataFile("json/GemstoneFormulaSettings.json"),
                                            kGemstoneFormulaMembers, m_store->gemstoneFormulaTable, rules);
}

// ---- Lookups ----

const SItemSetting* CDataSystem::GetItemSetting(int id) { return MakeItemSetting(id); }

// Replaces what out held. The rows come in the map's own order and are not sorted here, unlike in
// the lookups by base or category, so a caller that needs a fixed order has to sort them.
void CDataSystem::GetItemSettings(std::vector<const SItemSetting*>& out,
                                  const TPredicate<SItemSetting>& predicate) const {
    out.clear();
    Collect(m_store->itemTable.Map, out, AcceptAll(predicate));
}

// The sort by Id makes the result independent of how the map orders its entries.
void CDataSystem::GetAllItemSettings(std::vector<const SItemSetting*>& out) const {
    out.clear();
    Collect(m_store->itemTable.Map, out, [](const SItemSetting*) { return true; });
    SortById(out);
}

// There is no check on baseId here: 0 returns the items whose BaseId is 0, which is also the value
// of a row that sets none. GetItemsOfBaseInLevels treats 0 differently.
void CDataSystem::GetItemsOfBase(std::vector<const SItemSetting*>& out, int baseId) const {
    out.clear();
    Collect(m_store->itemTable.Map, out,
            [baseId](const SItemSetting* item) { return item->BaseId == baseId; });
    SortById(out);
}

void CDataSystem::GetItemsOfBaseInLevels(std::vector<const SItemSetting*>& out, int baseId, int low,
                                         int high) const {
    out.clear();
    // The clearing comes first, so a base of 0 or less gives an empty list and not the caller's
    // old entries. Without this return, base 0 would match the rows that have no base set.
    if (baseId <= 0) return;
    Collect(m_store->itemTable.Map, out, [=](const SItemSetting* item) {
        // Both ends count: low 2 and high 4 take levels 2, 3 and 4. When low is above high nothing
        // matches.
        return item->BaseId == baseId && low <= item->Level && item->Level <= high;
    });
    SortById(out);
}

// Replaces out and sorts by Id; a category that no item has gives an empty list.
void CDataSystem::GetItemsOfCategory(std::vector<const SItemSetting*>& out, int category) const {
    out.clear();
    Collect(m_store->itemTable.Map, out,
            [category](const SItemSetting* item) { return item->Category == category; });
    SortById(out);
}

// An item counts as leveled when it has a next item or is itself the next item of another. In a
// chain 10, 11, 12, items 10 and 11 pass by their own NextId, and 12, whose NextId is 0, passes
// because 11 names it. An item outside such chains gives false.
bool CDataSystem::IsLeveledItem(int id) {
    // This is the lookup that adds an empty row for an unknown positive id, which is why the
    // method is not const. Such a row has NextId 0, so the answer then depends on the search
    // below.
    const SItemSetting* item = GetItemSetting(id);
    if (item == nullptr || item->Id <= 0) return false;
    if (item->NextId > 0) return true;
    // Walks the whole item map, a cost paid only by items without a next one. It stops at the
    // first row that points to id.
    return std::any_of(m_store->itemTable.Map.begin(), m_store->itemTable.Map.end(),
                       [id](const auto& entry) { return entry.second->NextId == id; });
}

// Reads List rather than Map, so the result follows the order of the list. What out held before is
// dropped.
void CDataSystem::GetItemBoxSettings(std::vector<const SItemBoxSetting*>& out,
                                     const TPredicate<SItemBoxSetting>& predicate) const {
    out.clear();
    Collect(m_store->itemBoxTable.List, out, AcceptAll(predicate));
}

// Both ids have to match, since one given item can be offered for different cost items. The search
// goes through Map in its order and returns the first match, or null when there is none. A row
// that Map left out for its repeated Id cannot be found here.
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

// Returns all rows of the type whose range holds the roll, without choosing among them. The list
// is empty when no range fits, and more than one row comes back when ranges overlap.
void CDataSystem::FindRollTableEntries(int type, int roll,
                                       std::vector<const SEquipmentInfusionSetting*>& out) const {
    out.clear();
    Collect(m_store->equipmentInfusionTable.List, out, [=](const SEquipmentInfusionSetting* infusion) {
        return infusion->Type == type && InRange(infusion->RandRngs, roll);
    });
}

void CDataSystem::GetAllEquipmentTiers(std::vector<const SEquipmentTierSetting*>& out) const {
    out.clear();
    Collect(m_store->equipmentTierTable.List, out, [](const SEquipmentTierSetting*) { return true; });
}

void CDataSystem::GetTeamEquipments(int teamId, int level, std::vector<const SEquipmentSetting*>& out) const {
    // Pieces without a team have TeamId 0, so without this return a teamId of 0 would gather them
    // as if they were one team. The caller's vector is left as it was, neither cleared nor sorted.
    if (teamId <= 0) return;
    Collect(m_store->equipmentTable.List, out, [=](const SEquipmentSetting* piece) {
        // The level belongs to the item row, not to the piece, so a piece without a linked item
        // has no level to compare and is passed over. The null test has to stand before the read
        // of Level.
        return piece->TeamId == teamId && piece->Item != nullptr && piece->Item->Level == level;
    });
    // Entries the caller already had are sorted along with the new ones, so they must not be null.
    // Pieces with the same Pos can end up in either order, because std::sort does not keep the
    // order of equals.
    std::sort(out.begin(), out.end(),
              [](const SEquipmentSetting* a, const SEquipmentSetting* b) { return a->Pos < b->Pos; });
}

void CDataSystem::GetEquipmentTeamBonuses(int teamId, std::vector<const SEquipmentTeamSetting*>& out) const {
    // Uses find because this method is const and operator[] would add an empty entry for an
    // unknown team. Such a team leaves out unchanged.
    const auto team = m_store->equipmentTeamTable.ByTeamId.find(teamId);
    if (team == m_store->equipmentTeamTable.ByTeamId.end()) return;
    out.insert(out.end(), team->second.begin(), team->second.end());
}

// Adds all bonuses reached, not just the highest. For a team with bonuses at 2, 4 and 6 pieces, 5
// pieces give those at 2 and 4, and 1 piece gives none.
void CDataSystem::GetReachedEquipmentTeamBonuses(int teamId, int pieces,
                                                 std::vector<const SEquipmentTeamSetting*>& out) const {
    const auto team = m_store->equipmentTeamTable.ByTeamId.find(teamId);
    if (team == m_store->equipmentTeamTable.ByTeamId.end()) return;
    Collect(team->second, out,
            [pieces](const SEquipmentTeamSetting* bonus) { return bonus->NeedCount <= pieces; });
}

// Keeps one row per team, the one that needs the most pieces, keyed by TeamId. Rows without a team
// are passed over, so a team id in the result is above 0.
void CDataSystem::GetTopEquipmentTeamBonuses(std::map<int, const SEquipmentTeamSetting*>& out) const {
    out.clear();
    for (const SEquipmentTeamSetting* bonus : m_store->equipmentTeamTable.List) {
        if (bonus->TeamId <= 0) continue;
        // The first row of a team goes in by emplace; for later ones emplace changes nothing and
        // hands back the row already there to compare with. With NeedCounts 2, 4 and 4, the first
        // 4 replaces the 2, and the second 4 does not replace the first, as the comparison is
        // strict.
        const auto [it, inserted] = out.emplace(bonus->TeamId, bonus);
        if (!inserted && bonus->NeedCount > it->second->NeedCount) it->second = bonus;
    }
}

// Adds to the set without clearing it. The set drops repeated tabs and keeps them ascending.
void CDataSystem::GetEquipmentTeamTabs(std::set<int>& out) const {
    for (const SEquipmentTeamSetting* bonus : m_store->equipmentTeamTable.List) out.insert(bonus->TabIndex);
}

// Turns the item ids into stone types and levels, then looks for a formula with exactly those
// types. The order of the ids does not matter, but the number of stones does: types 1, 1, 2 do not
// match a formula of 1, 2. It returns null when no formula has the types or a stone's level is too
// low.
const SGemstoneFormulaSetting* CDataSystem::FindGemstoneFormula(const std::vector<int>& stoneItemIds) {
    std::vector<int> types;
    std::vector<int> levels;
    for (int itemId : stoneItemIds) {
        const SItemSetting* item = GetItemSetting(itemId);
        // An id without an item row, or an item without a stone row, is left out and not treated
        // as an error. The remaining stones are matched as if that id had not been passed.
        if (item == nullptr) continue;
        const SGemstoneSetting* stone = FindRow(m_store->gemstoneTable.Map, item->Id);
        if (stone == nullptr) continue;
        // The two lists are filled side by side, but only types is sorted later, so equal
        // positions no longer mean the same stone. That does no harm, because the level test looks
        // at the levels as a whole.
        types.push_back(stone->Type);
        levels.push_back(item->Level);
    }
    std::sort(types.begin(), types.end());
    for (const SGemstoneFormulaSetting* formula : m_store->gemstoneFormulaTable.List) {
        if (formula->GemstoneTypes != types) continue;
        // The weakest stone decides. With NeedLevel 3, levels 3, 5 and 4 pass, while 3, 2 and 5
        // fail because of the 2.
        const bool levelled = std::all_of(levels.begin(), levels.end(),
                                          [formula](int level) { return level >= formula->NeedLevel; });
        // The first formula with these types settles the answer. If the levels fall short, the
        // result is null and later formulas in the list are not tried.
        return levelled ? formula : nullptr;
    }
    return nullptr;
}

void CDataSystem::GetAllGemstoneFormulas(std::vector<const SGemstoneFormulaSetting*>& out) const {
    out.clear();
    Collect(m_store->gemstoneFormulaTable.List, out, [](const SGemstoneFormulaSetting*) { return true; });
}

// ---- Lookups over the data system ----

const SItemSetting* GetItemSetting(CDataSystem& data, int id) { return data.GetItemSetting(id); }

// This function and those after it pass their arguments on to the CDataSystem method of the same
// name. Clearing, order and the treatment of odd ids are therefore decided in the methods above,
// and a change of rule belongs there.
void GetItemSettings(const CDataSystem& data, std::vector<const SItemSetting*>& out,
                     const TDataPredicate<SItemSetting>& predicate) {
    data.GetItemSettings(out, predicate);
}

void GetAllItemSettings(const CDataSystem& data, std::vector<const SItemSetting*>& out) {
    data.GetAllItemSettings(out);
}

void GetItemsOfBase(const CDataSystem& data, std::vector<const SItemSetting*>& out, int baseId) {
    data.GetItemsOfBase(out, baseId);
}

void GetItemsOfBaseInLevels(const CDataSystem& data, std::vector<const SItemSetting*>& out, int baseId,
                            int low, int high) {
    data.GetItemsOfBaseInLevels(out, baseId, low, high);
}

void GetItemsOfCategory(const CDataSystem& data, std::vector<const SItemSetting*>& out, int category) {
    data.GetItemsOfCategory(out, category);
}

// Takes the data system as non-const because asking about an unknown positive id can add an item
// row.
bool IsLeveledItem(CDataSystem& data, int id) { return data.IsLeveledItem(id); }

void GetItemBoxSettings(const CDataSystem& data, std::vector<const SItemBoxSetting*>& out,
                        const TDataPredicate<SItemBoxSetting>& predicate) {
    data.GetItemBoxSettings(out, predicate);
}

const STimeGiveShopItemSetting* FindTimeGiveShopItem(const CDataSystem& data, int giveItemId,
                                                     int costItemId) {
    return data.FindTimeGiveShopItem(giveItemId, costItemId);
}

void GetAllTimeGiveShopItems(const CDataSystem& data, std::vector<const STimeGiveShopItemSetting*>& out) {
    data.GetAllTimeGiveShopItems(out);
}

void FindRollTableEntries(const CDataSystem& data, int type, int roll,
                          std::vector<const SEquipmentInfusionSetting*>& out) {
    data.FindRollTableEntries(type, roll, out);
}

void GetAllEquipmentTiers(const CDataSystem& data, std::vector<const SEquipmentTierSetting*>& out) {
    data.GetAllEquipmentTiers(out);
}

void GetTeamEquipments(const CDataSystem& data, int teamId, int level,
                       std::vector<const SEquipmentSetting*>& out) {
    data.GetTeamEquipments(teamId, level, out);
}

void GetEquipmentTeamBonuses(const CDataSystem& data, int teamId,
                             std::vector<const SEquipmentTeamSetting*>& out) {
    data.GetEquipmentTeamBonuses(teamId, out);
}

void GetReachedEquipmentTeamBonuses(const CDataSystem& data, int teamId, int pieces,
                                    std::vector<const SEquipmentTeamSetting*>& out) {
    data.GetReachedEquipmentTeamBonuses(teamId, pieces, out);
}

void GetTopEquipmentTeamBonuses(const CDataSystem& data, std::map<int, const SEquipmentTeamSetting*>& out) {
    data.GetTopEquipmentTeamBonuses(out);
}

void GetEquipmentTeamTabs(const CDataSystem& data, std::set<int>& out) { data.GetEquipmentTeamTabs(out); }

// Non-const for the same reason as IsLeveledItem: it looks up each id through GetItemSetting.
const SGemstoneFormulaSetting* FindGemstoneFormula(CDataSystem& data, const std::vector<int>& stoneItemIds) {
    return data.FindGemstoneFormula(stoneItemIds);
}

void GetAllGemstoneFormulas(const CDataSystem& data, std::vector<const SGemstoneFormulaSetting*>& out) {
    data.GetAllGemstoneFormulas(out);
}
