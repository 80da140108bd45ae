/*
 * Keeps an owned general's saved state and turns it into a working general and back. Total
 * experience is the source of the level: loading and title upgrades both run SetLevelFromTotalExp,
 * and a bank save writes no level. Loading sets skin, title and rank first, then experience,
 * troops and equipment, and updates the properties last, when the loaded values are in place.
 * Title upgrades also need the bank given through SetBank, which counts the souls and takes them.
 */
#include "profile/CBankGeneralInfo.h"

#include <algorithm>
#include <memory>

#include "Game.pb.h"
#include "data/TroopTables.h"
#include "profile/CGeneralBank.h"

namespace pb = Game::ProtoBuf;

CBankGeneralInfo::CBankGeneralInfo(const CDataSystem& data, int generalId) : CGeneralInfo(data, generalId) {
    m_totalExp = GetGeneralTotalExp(data, m_level);
}

void CBankGeneralInfo::LoadBankGeneral(const pb::BankGeneralArgs& args) {
    m_skin = std::max(0, args.skin());
    SetTitleId(args.titleid());
    SetRankId(args.rankid());
    m_fav = args.fav();
    // A skin's rank type at the present rank's level.
    if (m_skin != 0) RefreshSetting();
    const int start = m_setting != nullptr ? std::clamp(m_setting->Level, 1, kMaxLevel) : 1;
    // A total below 1 counts as not stored. With a starting level of 3, for instance, the general
    // gets the total that GetGeneralTotalExp gives for level 3.
    m_totalExp = args.totalexp() >= 1 ? args.totalexp() : GetGeneralTotalExp(m_data, start);
    SetLevelFromTotalExp(m_totalExp);
    m_troopIds.clear();
    for (int id : args.troopids()) {
        if (static_cast<int>(m_troopIds.size()) < kMaxTroops) m_troopIds.push_back(id);
    }
    for (int slot = 0; slot < kSlots; ++slot) m_equipments[slot].reset();
    for (const pb::EquipmentArgs& entry : args.equipments()) {
        // SaveBankGeneral writes id 0 for an empty slot, so such an entry holds no piece.
        if (entry.id() == 0) continue;
        auto piece = std::make_unique<CEquipmentInfo>(m_data, 0);
        if (piece->LoadFromArgs(m_data, entry)) EquipItem(std::move(piece));
    }
    m_locked = args.locked();
    m_lastLockedRound = args.lastlockedround();
    UpdateProperties();
}

void CBankGeneralInfo::LoadBattleGeneral(const pb::BankGeneralArgs& args) {
    LoadBankGeneral(args);
    // Comes after the shared load, which has just set a level from experience; the stored level
    // must have the last word.
    SetLevel(args.level());
}

void CBankGeneralInfo::SaveBankGeneral(pb::BankGeneralArgs* args) const {
    args->set_id(GetGeneralId());
    if (m_title != nullptr) args->set_titleid(m_title->Id);
    if (m_rank != nullptr) args->set_rankid(m_rank->Id);
    if (m_totalExp >= 0) args->set_totalexp(m_totalExp);
    if (m_fav) args->set_fav(true);
    for (const auto& piece : m_equipments) {
        // One entry goes out per slot, empty ones included, so the list keeps the slot order.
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

void CBankGeneralInfo::SaveBattleGeneral(pb::BankGeneralArgs* args) const {
    SaveBankGeneral(args);
    if (m_level != 0) args->set_level(m_level);
}

bool CBankGeneralInfo::SetTroop(int slot, int troopId) {
    if (slot < 0 || slot >= kMaxTroops) {
        return false;
    }
    // Setting slot 1 on an empty list gives {0, troopId}: the gap is filled with 0.
    if (slot >= static_cast<int>(m_troopIds.size())) m_troopIds.resize(slot + 1, 0);
    m_troopIds[slot] = troopId;
    return true;
}

int CBankGeneralInfo::GetTitleLevel() const { return m_title != nullptr ? m_title->Level : 0; }

int CBankGeneralInfo::GetRankLevel() const { return m_rank != nullptr ? m_rank->Level : 0; }

bool CBankGeneralInfo::CanUpgradeTitle() const {
    if (m_setting == nullptr || m_bank == nullptr) return false;
    const int cost = GetNextTitleSoulCost(m_data, GetTitleId());
    return cost >= 0 && m_bank->GetSoulCount(GetGeneralId()) >= cost;
}

bool CBankGeneralInfo::UpgradeTitle(int* reason) {
    const auto fail = [reason](int code) {
        if (reason != nullptr) *reason = code;
        return false;
    };
    const int current = GetTitleId();
    if (m_setting == nullptr ||
        current >= static_cast<int>(GetDataTable<SGeneralTitleTable>(m_data).Map.size()))
        return fail(1);
    const int cost = GetNextTitleSoulCost(m_data, current);
    // The souls are the general's own item.
    const int soul = GetGeneralId();
    if (cost < 0) return fail(1);
    if (m_bank == nullptr || m_bank->GetSoulCount(soul) < cost) return fail(2);
    // Souls are taken before the title changes, so a refused payment leaves the title as it was.
    if (!m_bank->ConsumeSouls(soul, cost)) return fail(2);
    SetTitleId(current + 1);
    // The level is worked out again from the unchanged total, now under the new title.
    SetLevelFromTotalExp(m_totalExp);
    if (reason != nullptr) *reason = 0;
    return true;
}
