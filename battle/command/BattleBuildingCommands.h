#pragma once

#include <string>

#include "command/IBattleCommand.h"

struct SFacilitySetting;
struct STerrainTypeSetting;

// The commands that upgrade, build and remove the buildings of own areas.

// Raises one facility of the area's building a level for coin and tech.
class CBattleUpgradeFacilityCommand final : public IBattleAreaCommand {
    const SFacilitySetting* m_current = nullptr;
    const SFacilitySetting* m_next = nullptr;
    int m_coin = 0;
    int m_tech = 0;

    // The buildings of the area's zone whose kind-19 facility is below the zone's level grow up to it.
    void RaiseZone(int level);

protected:
    void OnStart() override;

public:
    static constexpr int kType = 80;
    CBattleUpgradeFacilityCommand(CBattleGameController& controller, CBattleAreaInfo* area,
                                  const SFacilitySetting* current);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    const SFacilitySetting* GetNext() const { return m_next; }
    int GetCoinCost() const { return m_coin; }
    int GetTechCost() const { return m_tech; }
};

// Builds a building of a type on an own area for coin and tech.
class CBattleCreateBuildingCommand final : public IBattleAreaCommand {
    const STerrainTypeSetting* m_type = nullptr;
    int m_coin = 0;
    int m_tech = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 81;
    CBattleCreateBuildingCommand(CBattleGameController& controller, CBattleAreaInfo* area,
                                 const STerrainTypeSetting* type)
        : IBattleAreaCommand(controller, area), m_type(type) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Removes the camp or tower of an own area; nothing is refunded.
class CBattleRemoveBuildingCommand final : public IBattleAreaCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 82;
    CBattleRemoveBuildingCommand(CBattleGameController& controller, CBattleAreaInfo* area)
        : IBattleAreaCommand(controller, area) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    // A camp or a tower on an area in play.
    static bool CanRemove(const CBattleAreaInfo* area);
};
