#pragma once

#include "profile/CGeneralInfo.h"

namespace Game::ProtoBuf {
class BankGeneralArgs;
}

class CGeneralBank;

// A general the player or a faction owns: its total experience, troops and
// the in-service lock, read from and written to a BankGeneralArgs.
class CBankGeneralInfo final : public CGeneralInfo {
    int m_totalExp = 0;
    bool m_locked = false;
    int m_lastLockedRound = 0;
    bool m_elementActive = false;
    const CGeneralBank* m_bank = nullptr;

public:
    // Owned general of the id (no row when unknown), with the total experience
    // of its starting level.
    CBankGeneralInfo(const CDataSystem& data, int generalId);

    // The general bank's rules: no Level (it follows from TotalExp, below 1 the
    // starting level's), skin before title and rank, pieces into their slots.
    void LoadBankGeneral(const Game::ProtoBuf::BankGeneralArgs& args);
    void SaveBankGeneral(Game::ProtoBuf::BankGeneralArgs* args) const;
    // A battle faction's general also carries its Level, read clamped to 1..30.
    void LoadBattleGeneral(const Game::ProtoBuf::BankGeneralArgs& args);
    void SaveBattleGeneral(Game::ProtoBuf::BankGeneralArgs* args) const;

    int GetTotalExp() const { return m_totalExp; }
    void SetTotalExp(int exp) { m_totalExp = exp; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    int GetLastLockedRound() const { return m_lastLockedRound; }
    void SetLastLockedRound(int round) { m_lastLockedRound = round; }
    // Slot 0 or 1 of the troop list; false outside them.
    bool SetTroop(int slot, int troopId);

    // ---- As the screens read it ----
    int GetProperty(int index) const { return GetAbility(index); }
    int GetTroopTypeValue(int troopType) const { return GetAdvantage(troopType); }
    int GetExperience() const { return m_totalExp; }
    // 0 without a title or rank.
    int GetTitleLevel() const;
    int GetRankLevel() const;
    int GetAttackPower() const { return m_power; }
    // The part of the attack power that bonuses give (none yet).
    int GetAttackPowerBonus() const { return 0; }
    bool IsElementActive() const { return m_elementActive; }
    void SetElementActive(bool active) { m_elementActive = active; }
    // Favourites stay in the first block of sorted lists.
    bool IsPriority() const { return m_fav; }
    // The one saved lock stands for removed too.
    bool IsRemoved() const { return m_locked; }
    // The bank that counts this general's souls; set when the bank takes it.
    void SetBank(const CGeneralBank* bank) { m_bank = bank; }
    // A title of the next level exists and the bank holds its souls.
    bool CanUpgradeTitle() const;
    // The next title for its souls. Reason 1: no further title; 2: too few
    // souls (none are taken).
    bool UpgradeTitle(int* reason = nullptr);
};
