/*
 * Derives a general's abilities, advantages, skills and power from table rows and manages its
 * level, title, rank, skin, worn pieces and troops. UpdateProperties rebuilds the derived values,
 * and changes of skin, title or rank end in it. Experience totals, level cap and title cost are
 * worked out from the tables on request, not cached. Suit and team results are likewise counted
 * from the slots at each call, so they follow a piece that is cleared or taken.
 */
#include "profile/CGeneralInfo.h"

#include <algorithm>
#include <climits>

#include "data/ItemTables.h"
#include "data/TroopTables.h"

namespace {

template <typename Map>
auto FindRow(const Map& map, int id) -> typename Map::mapped_type {
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

CGeneralInfo::CGeneralInfo(const CDataSystem& data, int generalId) : m_data(data) {
    m_setting = FindRow(GetDataTable<SGeneralTable>(data).Map, generalId);
    if (m_setting != nullptr) {
        m_level = std::clamp(m_setting->Level, 1, kMaxLevel);
        SetTitleId(m_setting->TitleId);
        SetRankId(m_setting->RankId);
    }
    // Virtual calls made in a constructor reach this class's versions, so overrides in a derived
    // class do not run yet. Without a general row this is the only computation, since the title
    // and rank setters above are skipped.
    UpdateProperties();
}

CGeneralInfo::~CGeneralInfo() = default;

int CGeneralInfo::GetAbility(int index) const {
    return index >= 1 && index <= static_cast<int>(m_abilities.size()) ? m_abilities[index - 1] : 0;
}

int CGeneralInfo::GetAdvantage(int troopType) const {
    return troopType >= 1 && troopType <= static_cast<int>(m_advantages.size()) ? m_advantages[troopType - 1]
                                                                                : 0;
}

void CGeneralInfo::UpdateProperties() {
    m_displaySetting = m_setting;
    if (m_skin > 0) {
        if (const SGeneralSetting* skin = FindRow(GetDataTable<SGeneralTable>(m_data).Map, m_skin);
            skin != nullptr)
            m_displaySetting = skin;
    }
    m_abilities.clear();
    m_advantages.clear();
    m_skills.clear();
    if (m_setting != nullptr) {
        // Abilities, advantages and skills come from the general's own row even when a skin is
        // worn; the skin changes only the display row.
        m_abilities = m_setting->Abilities;
        for (int value : m_setting->Advantages) m_advantages.push_back(std::clamp(value, 0, kMaxAdvantage));
        for (int id : m_setting->SkillIds) {
            if (const SSkillSetting* skill = FindRow(GetDataTable<SSkillTable>(m_data).Map, id);
                skill != nullptr)
                m_skills.push_back(skill);
        }
    }
    // Summed in a wider type so that large table values are clamped instead of overflowing.
    // Abilities 80 and 70 with an advantage of 7, held to 5, give 155.
    long long power = 0;
    for (int value : m_abilities) power += value;
    for (int value : m_advantages) power += value;
    m_power = static_cast<int>(std::clamp<long long>(power, INT_MIN, INT_MAX));
    UpdatePower();
}

int CGeneralInfo::GetGeneralId() const { return m_setting != nullptr ? m_setting->Id : 0; }

int CGeneralInfo::GetBaseId() const { return m_setting != nullptr ? m_setting->BaseId : 0; }

void CGeneralInfo::SetSkin(int skin) {
    if (skin < 0 || skin == m_skin) {
        return;
    }
    m_skin = skin;
    // Reads m_skin, so it has to come after the assignment.
    RefreshSetting();
    UpdateProperties();
}

void CGeneralInfo::RefreshSetting() {
    const SGeneralSetting* look =
        m_skin > 0 ? FindRow(GetDataTable<SGeneralTable>(m_data).Map, m_skin) : nullptr;
    if (look == nullptr) look = m_setting;
    const SGeneralRankSetting* named =
        look != nullptr ? FindRow(GetDataTable<SGeneralRankTable>(m_data).Map, look->RankId) : nullptr;
    if (named == nullptr || m_rank == nullptr) return;
    // Swaps only the rank type: at type 1, level 3, a look whose RankId names a type 2 row moves
    // the general to type 2, level 3. With skin 0 the look is the general's own row, which brings
    // back its own rank type.
    for (const auto& rank : GetDataTable<SGeneralRankTable>(m_data).Owned) {
        if (rank->Type == named->Type && rank->Level == m_rank->Level) {
            m_rank = rank.get();
            return;
        }
    }
}

int CGeneralInfo::GetTitleId() const { return m_title != nullptr ? m_title->Id : 0; }

void CGeneralInfo::SetLevel(int level) { m_level = std::clamp(level, 1, kMaxLevel); }

void CGeneralInfo::AddLevel(int amount) {
    // Widened before adding, so a huge amount cannot overflow; level 28 plus 5 gives 30.
    SetLevel(static_cast<int>(std::clamp<long long>(static_cast<long long>(m_level) + amount, 1, kMaxLevel)));
}

void CGeneralInfo::SetLevelFromTotalExp(int totalExp) {
    const int cap = GetLevelCap();
    int level = 1;
    // The second test stops where a step costs nothing, as past the last level row, since the
    // totals there are equal. With costs of 100 and 200 for levels 1 and 2, 250 experience gives
    // level 2 and 300 gives level 3, if the cap allows it.
    while (level < cap && GetGeneralTotalExp(m_data, level + 1) <= totalExp &&
           GetGeneralTotalExp(m_data, level + 1) > GetGeneralTotalExp(m_data, level)) {
        ++level;
    }
    SetLevel(level);
}

int CGeneralInfo::GetLevelCap() const {
    std::vector<const SGeneralLevelSetting*> levels;
    GetAllGeneralLevels(m_data, levels);
    const int titleId = GetTitleId();
    int cap = 1;
    for (const SGeneralLevelSetting* row : levels) {
        // With rows of level 5, 10 and 15 that need titles 0, 1 and 2, title 1 gives a cap of 10.
        if (row->UpNeedTitle <= titleId) cap = std::max(cap, row->Level);
    }
    return std::min(cap, kMaxLevel);
}

void CGeneralInfo::SetTitleId(int id) {
    m_title = FindRow(GetDataTable<SGeneralTitleTable>(m_data).Map, id);
    UpdateProperties();
}

void CGeneralInfo::SetRankId(int id) {
    const SGeneralRankSetting* rank = FindRow(GetDataTable<SGeneralRankTable>(m_data).Map, id);
    if (rank == nullptr || rank == m_rank) {
        return;
    }
    m_rank = rank;
    UpdateProperties();
}

bool CGeneralInfo::EquipItem(std::unique_ptr<CEquipmentInfo> piece) {
    const int slot = piece != nullptr ? piece->GetSlot() : -1;
    if (slot < 0 || slot >= kSlots) {
        return false;
    }
    // An earlier piece in the slot is deleted by this move, so pointers that GetEquipment returned
    // for it are no longer valid.
    m_equipments[slot] = std::move(piece);
    UpdateProperties();
    return true;
}

CEquipmentInfo* CGeneralInfo::AddDefaultEquipment(int equipmentId) {
    const SEquipmentSetting* row = FindRow(GetDataTable<SEquipmentTable>(m_data).Map, equipmentId);
    if (row == nullptr || row->Pos < 0 || row->Pos >= kSlots || m_equipments[row->Pos] != nullptr) {
        return nullptr;
    }
    m_equipments[row->Pos] = std::make_unique<CEquipmentInfo>(m_data, equipmentId);
    UpdateProperties();
    return m_equipments[row->Pos].get();
}

CEquipmentInfo* CGeneralInfo::GetEquipment(int slot) const {
    return slot >= 0 && slot < kSlots ? m_equipments[slot].get() : nullptr;
}

void CGeneralInfo::ClearEquipment(int slot) {
    if (slot >= 0 && slot < kSlots) m_equipments[slot].reset();
}

std::unique_ptr<CEquipmentInfo> CGeneralInfo::TakeEquipment(int slot) {
    if (slot < 0 || slot >= kSlots) return nullptr;
    return std::move(m_equipments[slot]);
}

int CGeneralInfo::GetEquipments(std::vector<const CEquipmentInfo*>& out) const {
    out.clear();
    for (const auto& piece : m_equipments) {
        if (piece != nullptr) out.push_back(piece.get());
    }
    return static_cast<int>(out.size());
}

const SEquipmentTierSetting* CGeneralInfo::GetEquipmentSuit() const {
    int lowest = INT_MAX;
    // Slot 4 takes no part. Tier levels 3, 2, 4 and 3 give a lowest of 2, so with tier rows of
    // Level 1 and 3 the row of Level 1 is chosen.
    for (int slot = 0; slot < 4; ++slot) {
        lowest = std::min(lowest, m_equipments[slot] != nullptr ? m_equipments[slot]->GetTierLevel() : 0);
    }
    const SEquipmentTierSetting* best = nullptr;
    for (const SEquipmentTierSetting* tier : GetDataTable<SEquipmentTierTable>(m_data).List) {
        if (tier->Level <= lowest && (best == nullptr || tier->Level > best->Level)) best = tier;
    }
    return best;
}

int CGeneralInfo::GetEquippedOfTeam(int teamId) const {
    int count = 0;
    for (const auto& piece : m_equipments) {
        const SEquipmentSetting* row = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
        if (row != nullptr && teamId != 0 && row->TeamId == teamId) ++count;
    }
    return count;
}

void CGeneralInfo::GetEquippedOfTeam(int teamId, std::vector<int>& ids) const {
    if (teamId <= 0) return;
    for (const auto& piece : m_equipments) {
        const SEquipmentSetting* row = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
        if (row != nullptr && row->TeamId == teamId) ids.push_back(row->Id);
    }
}

void CGeneralInfo::CountTeamPieces(std::map<int, int>& out) const {
    out.clear();
    for (const auto& piece : m_equipments) {
        const SEquipmentSetting* row = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
        if (row != nullptr && row->TeamId > 0) ++out[row->TeamId];
    }
}

void CGeneralInfo::GetEquipmentTeamBonuses(std::vector<const SEquipmentTeamSetting*>& out) const {
    std::map<int, int> teams;
    CountTeamPieces(teams);
    // Only teams with a worn piece are looked up. Pieces of teams 3, 3, 0 and 5 ask for team 3
    // with two pieces and team 5 with one.
    for (const auto& [team, pieces] : teams) GetReachedEquipmentTeamBonuses(m_data, team, pieces, out);
}

bool CGeneralInfo::AddTroop(int troopId) {
    if (static_cast<int>(m_troopIds.size()) >= kMaxTroops ||
        std::find(m_troopIds.begin(), m_troopIds.end(), troopId) != m_troopIds.end()) {
        return false;
    }
    m_troopIds.push_back(troopId);
    return true;
}

// The source must be a different object, because each slot is reset before the source slot is
// read. Troops stay as they are, abilities still come from this general's own row, and the cloned
// pieces arrive without their infusions.
void CGeneralInfo::CopyGeneralData(const CGeneralInfo& other) {
    m_skin = other.m_skin;
    m_level = other.m_level;
    m_title = other.m_title;
    m_rank = other.m_rank;
    m_fav = other.m_fav;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_equipments[slot].reset();
        if (other.m_equipments[slot] != nullptr)
            m_equipments[slot] = other.m_equipments[slot]->CloneFresh(m_data);
    }
    UpdateProperties();
}

int GetGeneralTotalExp(const CDataSystem& data, int level) {
    std::vector<const SGeneralLevelSetting*> levels;
    GetAllGeneralLevels(data, levels);
    long long total = 0;
    for (const SGeneralLevelSetting* row : levels) {
        // A row's cost is paid to leave its level, so the target level's own row is not included:
        // costs of 100 and 200 for levels 1 and 2 make 300 the total for level 3.
        if (row->Level >= 1 && row->Level < level) total += row->UpCostExp;
    }
    return static_cast<int>(std::clamp<long long>(total, 0, INT_MAX));
}

int GetNextTitleSoulCost(const CDataSystem& data, int titleId) {
    // Relies on title ids that rise by one; id 0, which GetTitleId returns without a title, asks
    // for row 1.
    const SGeneralTitleSetting* next = FindRow(GetDataTable<SGeneralTitleTable>(data).Map, titleId + 1);
    return next != nullptr ? next->UpCostSoul : -1;
}
