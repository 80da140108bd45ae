#pragma once

#include <set>
#include <string>

#include "command/IBattleCommand.h"

class CBattleLegionInfo;
struct SItemSetting;

// The commands of the rogue-like mode: equipment between the battle's
// storage and the generals, relics, items and the teleport.

// The legion may change its general's equipment: a rogue battle, the
// player's legion with a general that may still attack and is not locked.
bool IsEquippableLegion(const CBattleLegionInfo& legion);

// Equips a piece of the storage on the legion's general, swapping out the slot's piece.
class CBattleTakeOnEquipmentCommand final : public IBattleCommand {
    int m_legionId = 0;
    // Looked up again by CanExecute.
    CBattleLegionInfo* m_legion = nullptr;
    int m_equipmentId = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 200;
    CBattleTakeOnEquipmentCommand(CBattleGameController& controller, CBattleLegionInfo* legion,
                                  int equipmentId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Returns a piece the legion's general wears to the storage.
class CBattleTakeOffEquipmentCommand final : public IBattleCommand {
    int m_legionId = 0;
    // Looked up again by CanExecute.
    CBattleLegionInfo* m_legion = nullptr;
    int m_equipmentId = 0;
    int m_slot = -1;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 201;
    CBattleTakeOffEquipmentCommand(CBattleGameController& controller, CBattleLegionInfo* legion,
                                   int equipmentId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Destroys a stored piece for 2 x grade - 4 mana.
class CBattleTakeApartEquipmentCommand final : public IBattleCommand {
    int m_equipmentId = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 202;
    CBattleTakeApartEquipmentCommand(CBattleGameController& controller, int equipmentId)
        : IBattleCommand(controller), m_equipmentId(equipmentId) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool CanExecute() override;
};

// Copies the chosen relics of the "Rogue" entity into the battle during the deployment.
class CBattleChooseRelicsCommand final : public IBattleCommand {
    std::set<int> m_relicIds;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 210;
    CBattleChooseRelicsCommand(CBattleGameController& controller, std::set<int> relicIds)
        : IBattleCommand(controller), m_relicIds(std::move(relicIds)) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool CanExecute() override;
};

// Casts an item's skill at an area for its mana price and one item.
class CBattleUseItemCommand final : public IBattleAreaCommand {
    const SItemSetting* m_item = nullptr;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 220;
    CBattleUseItemCommand(CBattleGameController& controller, CBattleAreaInfo* area, const SItemSetting* item)
        : IBattleAreaCommand(controller, area), m_item(item) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Moves the player's movable legions onto the free neighbours of an area.
class CBattleTeleportCommand final : public IBattleAreaCommand {
protected:
    void OnStart() override;
    void OnFinish() override;

public:
    static constexpr int kType = 230;
    CBattleTeleportCommand(CBattleGameController& controller, CBattleAreaInfo* area)
        : IBattleAreaCommand(controller, area) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};
