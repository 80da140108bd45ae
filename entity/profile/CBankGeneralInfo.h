#pragma once

#include "Game.pb.h"
#include "profile/CGeneralInfo.h"

// A general the player or a faction owns: its total experience, troops and
// the in-service lock, read from and written to a BankGeneralArgs.
class CBankGeneralInfo final : public CGeneralInfo {
    int m_totalExp = 0;
    bool m_locked = false;
    int m_lastLockedRound = 0;

public:
    // Owned general of the id (no row when unknown), with the total experience
    // of its starting level.
    CBankGeneralInfo(const CDataSystem& data, int generalId);

    void LoadBankGeneral(const Game::ProtoBuf::BankGeneralArgs& args);
    void SaveBankGeneral(Game::ProtoBuf::BankGeneralArgs* args) const;

    int GetTotalExp() const { return m_totalExp; }
    void SetTotalExp(int exp) { m_totalExp = exp; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    int GetLastLockedRound() const { return m_lastLockedRound; }
    void SetLastLockedRound(int round) { m_lastLockedRound = round; }
    // Slot 0 or 1 of the troop list; false outside them.
    bool SetTroop(int slot, int troopId);
};
