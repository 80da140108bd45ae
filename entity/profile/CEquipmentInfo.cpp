/*
 * Binds an equipment piece to its table rows, loads and saves it, and rolls or confirms its
 * infusion. Bind picks the equipment, item and tier rows for an id, and RefreshEquipment gathers
 * the buff ids of the equipment row, rune and infusion into the effect list. That list is a cache,
 * so a method that changes one of these sources has to refresh it afterwards. Infusion rolls draw
 * from the piece's own generator, whose seed can be saved, except for a first roll served by a box
 * generator.
 */
#include "profile/CEquipmentInfo.h"

#include <algorithm>
#include <memory>

#include "Game.pb.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"

namespace pb = Game::ProtoBuf;

namespace {

template <typename Map>
auto FindRow(const Map& map, int id) -> typename Map::mapped_type {
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// Both ends count: {1, 30} holds 30 but not 31. A range with fewer than two numbers holds nothing.
bool Holds(const std::vector<int>& range, int value) {
    return range.size() >= 2 && range[0] <= value && value <= range[1];
}

}  // namespace

CEquipmentInfo::CEquipmentInfo(const CDataSystem& data, int equipmentId)
    : CItemInfo(nullptr, 1), m_data(&data) {
    m_random.Reseed();
    Bind(data, equipmentId);
    RefreshEquipment(*this);
}

void CEquipmentInfo::Bind(const CDataSystem& data, int equipmentId) {
    const auto& equipment = GetDataTable<SEquipmentTable>(data).Map;
    const auto found = equipment.find(equipmentId);
    m_equipment = found != equipment.end() ? found->second : nullptr;
    // An id may name an item without an equipment row; the piece then has a tier level, but slot
    // -1 and equipment id 0.
    m_item = m_equipment != nullptr ? m_equipment->Item : nullptr;
    if (m_item == nullptr) {
        const auto& items = GetDataTable<SItemTable>(data).Map;
        const auto item = items.find(equipmentId);
        m_item = item != items.end() ? item->second : nullptr;
    }
    m_tier = nullptr;
    const int level = GetTierLevel();
    for (const SEquipmentTierSetting* tier : GetDataTable<SEquipmentTierTable>(data).List) {
        if (tier->Level == level) {
            m_tier = tier;
            break;
        }
    }
}

bool CEquipmentInfo::LoadFromArgs(const CDataSystem& data, const pb::EquipmentArgs& args,
                                  CRandom* boxRandom) {
    m_data = &data;
    Bind(data, args.id());
    // Bind has already replaced the rows by now, so a refused piece no longer shows its former
    // equipment.
    if (m_equipment == nullptr) {
        return false;
    }
    m_isNew = args.isnewget();
    // Read back, unlike the first releases, so that a rune is not lost by a reload.
    m_rune = FindRow(GetDataTable<SEquipmentRuneTable>(data).Map, args.runeid());
    const auto& infusions = GetDataTable<SEquipmentInfusionTable>(data).Map;
    // An id that the table lacks becomes 0, which lets the first roll below give the piece another
    // infusion.
    m_infusionId = FindRow(infusions, args.infusionid()) != nullptr ? args.infusionid() : 0;
    if (args.infusionseed() != 0) {
        m_random.seed = static_cast<uint32_t>(args.infusionseed());
        m_seedKept = true;
    }
    m_preInfusionIds.clear();
    for (int id : args.preinfusionids()) {
        if (FindRow(infusions, id) != nullptr && m_preInfusionIds.size() < kInfusionChoices)
            m_preInfusionIds.push_back(id);
    }
    // Needed although the roll refreshes too, since that returns early for a piece that already
    // has an infusion.
    RefreshEquipment(*this);
    RollFirstInfusion(boxRandom);
    return true;
}

void CEquipmentInfo::SaveToArgs(pb::EquipmentArgs* args) const {
    args->set_id(GetEquipmentId());
    if (m_isNew) args->set_isnewget(true);
    if (m_rune != nullptr) args->set_runeid(m_rune->Id);
    if (m_infusionId != 0) args->set_infusionid(m_infusionId);
    // The cast keeps the 32 bits, so loading restores the same seed: 4000000000 is stored as
    // -294967296 and cast back. Zero is left out because loading takes it as no seed.
    if (m_seedKept && m_random.seed != 0) args->set_infusionseed(static_cast<int32_t>(m_random.seed));
    for (int id : m_preInfusionIds) args->add_preinfusionids(id);
}

void CEquipmentInfo::SetRuneId(int runeId) {
    m_rune = m_data != nullptr ? FindRow(GetDataTable<SEquipmentRuneTable>(*m_data).Map, runeId) : nullptr;
    RefreshEquipment(*this);
}

bool CEquipmentInfo::SetLevel(int level) {
    if (m_data == nullptr || m_item == nullptr || m_item->BaseId <= 0) return false;
    std::vector<const SItemSetting*> rows;
    m_data->GetItemsOfBaseInLevels(rows, m_item->BaseId, level, level);
    const auto& equipment = GetDataTable<SEquipmentTable>(*m_data).Map;
    for (const SItemSetting* row : rows) {
        if (equipment.count(row->Id) == 0) continue;
        Bind(*m_data, row->Id);
        RefreshEquipment(*this);
        RollFirstInfusion(nullptr);
        return true;
    }
    return false;
}

// One roll is tested against every row of the type, so overlapping ranges yield several ids: a
// roll of 40 matches {1, 50} and {30, 80} but not {41, 100}. A piece without an infusion type
// returns before drawing, which leaves the generator where it was.
std::vector<int> CEquipmentInfo::RollInfusionRows(CRandom& random) const {
    std::vector<int> rows;
    if (m_data == nullptr || m_equipment == nullptr || m_equipment->InfusionType == 0) return rows;
    const int roll = random.NextRange(1, 100);
    for (const SEquipmentInfusionSetting* row : GetDataTable<SEquipmentInfusionTable>(*m_data).List) {
        if (row->Type == m_equipment->InfusionType && Holds(row->RandRngs, roll)) rows.push_back(row->Id);
    }
    return rows;
}

bool CEquipmentInfo::RollFirstInfusion(CRandom* boxRandom) {
    if (m_infusionId != 0 || m_equipment == nullptr || m_equipment->InfusionType == 0) return false;
    const bool own = m_equipment->RuneType == 0 || boxRandom == nullptr;
    CRandom& random = own ? m_random : *boxRandom;
    // Marked ahead of the empty check, because the own generator has been drawn from even when no
    // row matches. A box roll leaves the mark as it was.
    m_seedKept = m_seedKept || own;
    const std::vector<int> rows = RollInfusionRows(random);
    if (rows.empty()) return false;
    m_infusionId = rows[static_cast<size_t>(random.Next(static_cast<int>(rows.size())))];
    m_preInfusionIds.clear();
    RefreshEquipment(*this);
    return true;
}

void CEquipmentInfo::RollInfusionCandidates() {
    if (m_preInfusionIds.size() >= kInfusionChoices) return;
    m_preInfusionIds.clear();
    m_seedKept = true;
    // Entry 0 is the current infusion, so confirming it keeps what the piece has. With infusion 7
    // and rolled rows {7, 9, 12}, the 7 is erased below and one draw gives {7, 9} or {7, 12}; when
    // only 7 was rolled, the choice stays at one entry.
    if (m_infusionId != 0) m_preInfusionIds.push_back(m_infusionId);
    std::vector<int> candidates = RollInfusionRows(m_random);
    std::erase(candidates, m_infusionId);
    while (m_preInfusionIds.size() < kInfusionChoices && !candidates.empty()) {
        const auto index = static_cast<size_t>(m_random.Next(static_cast<int>(candidates.size())));
        // Uniform draws with repeats: a piece without an infusion may be offered one row twice.
        m_preInfusionIds.push_back(candidates[index]);
    }
}

bool CEquipmentInfo::ConfirmInfusion(int index) {
    if (index < 0 || index >= static_cast<int>(m_preInfusionIds.size())) return false;
    m_infusionId = m_preInfusionIds[static_cast<size_t>(index)];
    m_preInfusionIds.clear();
    RefreshEquipment(*this);
    return true;
}

std::unique_ptr<CEquipmentInfo> CEquipmentInfo::CloneFresh(const CDataSystem& data) const {
    auto piece = std::make_unique<CEquipmentInfo>(data, GetEquipmentId());
    piece->m_rune = m_rune;
    // The constructor refreshed before the rune was set, so its buffs are still missing. Infusion,
    // pending choice and seed are not carried over.
    RefreshEquipment(*piece);
    return piece;
}

int CEquipmentInfo::GetEquipmentId() const { return m_equipment != nullptr ? m_equipment->Id : 0; }

int CEquipmentInfo::GetSlot() const { return m_equipment != nullptr ? m_equipment->Pos : -1; }

int CEquipmentInfo::GetTierLevel() const { return m_item != nullptr ? m_item->Level : 0; }

int CEquipmentInfo::GetRuneId() const { return m_rune != nullptr ? m_rune->Id : 0; }

// Starts from an empty list, so repeated calls do not pile up ids; an id granted by two sources
// appears twice.
void RefreshEquipment(CEquipmentInfo& piece) {
    piece.m_effects.clear();
    if (piece.m_equipment != nullptr) {
        piece.m_effects.insert(piece.m_effects.end(), piece.m_equipment->BuffIds.begin(),
                               piece.m_equipment->BuffIds.end());
    }
    if (piece.m_rune != nullptr) {
        piece.m_effects.insert(piece.m_effects.end(), piece.m_rune->BuffIds.begin(),
                               piece.m_rune->BuffIds.end());
    }
    if (piece.m_data != nullptr) {
        if (const SEquipmentInfusionSetting* infusion =
                FindRow(GetDataTable<SEquipmentInfusionTable>(*piece.m_data).Map, piece.m_infusionId)) {
            piece.m_effects.insert(piece.m_effects.end(), infusion->BuffIds.begin(), infusion->BuffIds.end());
        }
    }
}
