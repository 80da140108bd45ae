#pragma once

#include "CSceneBase.h"

class CBattleBuildingInfo;

// The upgrade dialog of a building other than a city ("SceneTown", form
// "form_building_upgrade"): the building's level, what its next level gives
// and its price; the upgrade is queued through the facility upgrade command
// and the dialog refreshes when it has finished. Argument 0 is the building.
class CSceneTown : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTown";

private:
    CBattleBuildingInfo* m_building = nullptr;

    static void GuiEvent_OnBtnUpgradeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFinishCommand(CKernel* kernel, const char* name, void* data, void* userData);
    void FillHeader();
    void FillUpgradeTable();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    CBattleBuildingInfo* GetBuilding() const { return m_building; }
};
