#pragma once

#include "CSceneBase.h"

class CBattleBuildingInfo;
struct SFacilitySetting;

// The upgrade dialog of a town, a building on a map area ("SceneTown", form
// "form_building_upgrade"): its picture, name, level and hit points, the
// current level of its level facility beside the next one, the price, and
// the upgrade, queued through the facility upgrade command; the dialog
// refreshes when that command has finished. Argument 0 is the building.
class CSceneTown : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTown";
    static constexpr float kHpBarWidth = 380.0f;
    // Cost label colours: short, held.
    static constexpr uint32_t kCostShortColour = 0xff041ba9u;
    static constexpr uint32_t kCostHeldColour = 0xff040404u;

private:
    CBattleBuildingInfo* m_building = nullptr;

    static void GuiEvent_OnBtnUpgradeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFinishCommand(CKernel* kernel, const char* name, void* data, void* userData);
    void FillTown();
    void FillUpgrade();
    // The comparison rows of the current facility and, when given, the next.
    void AddRows(const SFacilitySetting& current, const SFacilitySetting* next);
    // The highest Level the facility table lists for the type.
    int MaxLevelOfType(int type) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    CBattleBuildingInfo* GetBuilding() const { return m_building; }
    // The town's full hit points: the facilities' strength at the building's percent.
    static int MaxHitPoints(const CBattleBuildingInfo& building);
};
