#pragma once

#include <functional>
#include <vector>

#include "battle/dialogs/CSceneBattlePausingDialog.h"

class CBattleAreaInfo;
struct STerrainSetting;
struct STroopSetting;

// The buildings an empty own area can take ("SceneBattleCreateBuilding",
// form "form_battle_create_building"): one row per buildable terrain with
// its price and the troops it would host; a row's button queues the
// create-building command and closes. The battle pauses while it is open.
// Argument 0 is the area.
class CSceneBattleCreateBuilding : public CSceneBattlePausingDialog {
public:
    static constexpr const char* kName = "SceneBattleCreateBuilding";
    using TroopFilter = std::function<bool(const STroopSetting*)>;

private:
    CBattleAreaInfo* m_area = nullptr;
    std::vector<const STerrainSetting*> m_terrains;

    static void GuiEvent_OnBtnBuildClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillRows();

public:
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // Whether a troop is listed for a building of the terrain: not banned by
    // the stage, hosted by the type's first owned facility, and on the troop
    // list of the city's building or else of the player's country. The troops
    // passing are also gathered into out.
    TroopFilter GetBuildingTroopInfo(const STerrainSetting* terrain,
                                     std::vector<const STroopSetting*>& out) const;
    const std::vector<const STerrainSetting*>& GetTerrains() const { return m_terrains; }
};
