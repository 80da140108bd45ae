#pragma once

#include <memory>
#include <string>

#include "CKernel.h"
#include "corps/CCorps.h"
#include "ports/ICorpsCounts.h"
#include "ports/IMultiplayer.h"
#include "ports/IPlayerBanks.h"
#include "ports/IPlayerItems.h"
#include "ports/IPlayerRecords.h"
#include "ports/IPlayerWallet.h"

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
class CEntityMultiplayer : public IMultiplayer,
                           public ICorpsCounts,
                           public IPlayerItems,
                           public IPlayerBanks,
                           public IPlayerRecords,
                           public IPlayerWallet {
    std::unique_ptr<CPlayerRecord> m_current;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // A fresh corps for the local player.
    void InitPlayerCorps() override;
    // The platform's sign-in answered with the local player: the alias
    // becomes the stored player name; a new id is stored, and while the saved
    // game is not checked the profile waiting for that account is taken.
    void OnLocalPlayer(const std::string& playerId, const std::string& alias);
    void UpdatePlayerCorps(float dt) override;

    // Null until InitPlayerCorps.
    CPlayerRecord* GetCurrentPlayer() const { return m_current.get(); }
    CCorps* GetCurrentCorps() const { return m_current != nullptr ? &m_current->GetCorps() : nullptr; }

    int GetGold() const override;
    int GetMedal() const override;
    int GetItemCount(int itemId) const override;
    bool HasCorps() const override { return GetCurrentCorps() != nullptr; }
    int GetItemTotalCount(int itemId) const override;
    void ApplyBag(const SBag& bag) override;

    // The current corps' banks and reward pop-ups.
    const CGeneralBank* GetGeneralBank() const override;
    const CTroopBank* GetTroopBank() const override;
    void ShowBagReward(const SBag& bag) override;
    const CItemStorage* GetPlayerItemStorage() const override;
    bool HasTakenEquipTeamReward(int teamId, int count) const override;
};

// The current player's corps, or null.
CCorps* GetCurrentCorps(CKernel* kernel);

// A profile entity of the kernel as its class (CEntityStage, CEntityProgress,
// ...), or null when none of the name is of that class.
template <class Entity>
Entity* GetProfileEntity(CKernel* kernel, const char* name) {
    return kernel != nullptr ? dynamic_cast<Entity*>(kernel->GetEntity(name)) : nullptr;
}
