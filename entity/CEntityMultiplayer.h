#pragma once

#include <memory>
#include <string>

#include "CCorps.h"
#include "ports/ICorpsCounts.h"
#include "ports/IMultiplayer.h"
#include "ports/IPlayerBanks.h"
#include "ports/IPlayerItems.h"
#include "ports/IPlayerRecords.h"

// The local player: the record that owns the corps.
class CPlayerRecord {
    std::string m_id;
    std::string m_alias;
    CCorps m_corps;

public:
    explicit CPlayerRecord(CKernel* kernel) : m_corps(kernel) {}
    const std::string& GetId() const { return m_id; }
    void SetId(const std::string& id) { m_id = id; }
    const std::string& GetAlias() const { return m_alias; }
    void SetAlias(const std::string& alias) { m_alias = alias; }
    CCorps& GetCorps() { return m_corps; }
    const CCorps& GetCorps() const { return m_corps; }
};

// The entity "Multiplayer": the local player's record and corps, made by
// InitPlayerCorps. The screens read the corps' counts through it.
class CEntityMultiplayer : public IMultiplayer, public ICorpsCounts, public IPlayerItems, public IPlayerBanks,
                           public IPlayerRecords {
    std::unique_ptr<CPlayerRecord> m_current;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // A fresh corps for the local player.
    void InitPlayerCorps() override;
    void UpdatePlayerCorps(float dt) override;

    // Null until InitPlayerCorps.
    CPlayerRecord* GetCurrentPlayer() const { return m_current.get(); }
    CCorps* GetCurrentCorps() const { return m_current != nullptr ? &m_current->GetCorps() : nullptr; }

    int GetGold() const override;
    int GetMedal() const override;
    int GetItemCount(int itemId) const override;

    // The current corps' banks and reward pop-ups.
    const CGeneralBank* GetGeneralBank() const override;
    const CTroopBank* GetTroopBank() const override;
    void ShowBagReward(const SBag& bag) override;
    const CItemStorage* GetPlayerItemStorage() const override;
};

// The current player's corps, or null.
CCorps* GetCurrentCorps(CKernel* kernel);
