#include "profile/CBankGeneralInfo.h"

#include <memory>

#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "profile/CGeneralBank.h"

namespace pb = Game::ProtoBuf;

CBankGeneralInfo::CBankGeneralInfo(const CDataSystem& data, int generalId) : CGeneralInfo(data, generalId) {
    m_totalExp = GetGeneralTotalExp(data, m_level);
}

void CBankGeneralInfo::LoadBankGeneral(const pb::BankGeneralArgs& args) {
    m_skin = args.skin();
    SetLevel(args.level());
    SetTitleId(args.titleid());
    SetRankId(args.rankid());
    m_totalExp = args.totalexp();
    m_fav = args.fav();
    for (int slot = 0; slot < kSlots; ++slot) m_equipments[slot].reset();
    for (const pb::EquipmentArgs& entry : args.equipments()) {
        if (entry.id() == 0) continue;
        auto piece = std::make_unique<CEquipmentInfo>(m_data, 0);
        if (piece->LoadFromArgs(m_data, entry)) EquipItem(std::move(piece));
    }
    m_troopIds.clear();
    for (int id : args.troopids()) AddTroop(id);
    m_locked = args.locked();
    m_lastLockedRound = args.lastlockedround();
    UpdateProperties();
}

void CBankGeneralInfo::SaveBankGeneral(pb::BankGeneralArgs* args) const {
    args->set_id(GetGeneralId());
    args->set_level(m_level);
    if (m_title != nullptr) args->set_titleid(m_title->Id);
    if (m_rank != nullptr) args->set_rankid(m_rank->Id);
    args->set_totalexp(m_totalExp);
    if (m_fav) args->set_fav(true);
    for (const auto& piece : m_equipments) {
        pb::EquipmentArgs* entry = args->add_equipments();
        if (piece != nullptr) {
            piece->SaveToArgs(entry);
        } else {
            entry->set_id(0);
        }
    }
    for (int id : m_troopIds) args->add_troopids(id);
    if (m_skin != 0) args->set_skin(m_skin);
    if (m_locked) args->set_locked(true);
    if (m_lastLockedRound != 0) args->set_lastlockedround(m_lastLockedRound);
}

bool CBankGeneralInfo::SetTroop(int slot, int troopId) {
    if (slot < 0 || slot >= kMaxTroops) {
        return false;
    }
    if (slot >= static_cast<int>(m_troopIds.size())) m_troopIds.resize(slot + 1, 0);
    m_troopIds[slot] = troopId;
    return true;
}

int CBankGeneralInfo::GetTitleLevel() const { return m_title != nullptr ? m_title->Level : 0; }

int CBankGeneralInfo::GetRankLevel() const { return m_rank != nullptr ? m_rank->Level : 0; }

bool CBankGeneralInfo::CanUpgradeTitle() const {
    if (m_setting == nullptr || m_bank == nullptr) return false;
    std::vector<const SGeneralTitleSetting*> titles;
    m_data.GetAllGeneralTitles(titles);
    const int next = GetTitleLevel() + 1;
    for (const SGeneralTitleSetting* title : titles) {
        if (title->Level == next) return m_bank->GetSoulCount(GetBaseId()) >= title->UpCostSoul;
    }
    return false;
}
