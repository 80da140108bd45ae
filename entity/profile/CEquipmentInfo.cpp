#include "profile/CEquipmentInfo.h"

#include <memory>

#include "data/CDataSystem.h"
#include "data/ItemTables.h"

namespace pb = Game::ProtoBuf;

CEquipmentInfo::CEquipmentInfo(const CDataSystem& data, int equipmentId) : CItemInfo(nullptr, 1) {
    Bind(data, equipmentId);
    RefreshEquipment(*this);
}

void CEquipmentInfo::Bind(const CDataSystem& data, int equipmentId) {
    const auto& equipment = data.GetEquipmentTable().Map;
    const auto found = equipment.find(equipmentId);
    m_equipment = found != equipment.end() ? found->second : nullptr;
    m_item = m_equipment != nullptr ? m_equipment->Item : nullptr;
    if (m_item == nullptr) {
        const auto& items = data.GetItemTable().Map;
        const auto item = items.find(equipmentId);
        m_item = item != items.end() ? item->second : nullptr;
    }
    m_tier = nullptr;
    const int level = GetTierLevel();
    for (const SEquipmentTierSetting* tier : data.GetEquipmentTierTable().List) {
        if (tier->Level == level) {
            m_tier = tier;
            break;
        }
    }
}

bool CEquipmentInfo::LoadFromArgs(const CDataSystem& data, const pb::EquipmentArgs& args) {
    Bind(data, args.id());
    if (m_equipment == nullptr) {
        return false;
    }
    m_isNew = args.isnewget();
    const auto& runes = data.GetEquipmentRuneTable().Map;
    const auto rune = runes.find(args.runeid());
    m_rune = rune != runes.end() ? rune->second : nullptr;
    m_infusionId = args.infusionid();
    m_infusionSeed = args.infusionseed();
    m_preInfusionIds.assign(args.preinfusionids().begin(), args.preinfusionids().end());
    m_buffIds.assign(args.buffids().begin(), args.buffids().end());
    RefreshEquipment(*this);
    return true;
}

void CEquipmentInfo::SaveToArgs(pb::EquipmentArgs* args) const {
    args->set_id(GetEquipmentId());
    if (m_isNew) args->set_isnewget(true);
    if (m_rune != nullptr) args->set_runeid(m_rune->Id);
    if (m_infusionId != 0) args->set_infusionid(m_infusionId);
    if (m_infusionSeed != 0) args->set_infusionseed(m_infusionSeed);
    for (int id : m_preInfusionIds) args->add_preinfusionids(id);
    for (int id : m_buffIds) args->add_buffids(id);
}

std::unique_ptr<CEquipmentInfo> CEquipmentInfo::CloneFresh(const CDataSystem& data) const {
    auto piece = std::make_unique<CEquipmentInfo>(data, GetEquipmentId());
    piece->m_rune = m_rune;
    RefreshEquipment(*piece);
    return piece;
}

int CEquipmentInfo::GetEquipmentId() const { return m_equipment != nullptr ? m_equipment->Id : 0; }

int CEquipmentInfo::GetSlot() const { return m_equipment != nullptr ? m_equipment->Pos : -1; }

int CEquipmentInfo::GetTierLevel() const { return m_item != nullptr ? m_item->Level : 0; }

int CEquipmentInfo::GetRuneId() const { return m_rune != nullptr ? m_rune->Id : 0; }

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
    piece.m_effects.insert(piece.m_effects.end(), piece.m_buffIds.begin(), piece.m_buffIds.end());
}
