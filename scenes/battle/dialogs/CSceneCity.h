#pragma once

#include <vector>

#include "CSceneBase.h"

class CBattleBuildingInfo;
class CElement;
struct SFacilitySetting;

// The city panel ("SceneCity", form "form_city"): the city of an area's
// building and its other facilities, what an upgrade changes and its price;
// upgrades run at once through the facility upgrade command. Argument 0 is
// the building (a pointer the battle owns). Main thread only.
class CSceneCity : public CSceneBase {
public:
    static constexpr const char* kName = "SceneCity";
    static constexpr int kCityFacility = 10;
    static constexpr float kHpBarWidth = 310.0f;

private:
    CBattleBuildingInfo* m_building = nullptr;
    // Index of the selected "rpt_facility" item; -1 none.
    int m_selectedFacility = -1;
    bool m_citySelected = true;
    // The facility each "rpt_facility" item shows, by item index.
    std::vector<const SFacilitySetting*> m_itemFacilities;

    static void GuiEvent_OnBtnCityClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnFacilityClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUpgradeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFinishCommand(CKernel* kernel, const char* name, void* data, void* userData);
    static void OnResourcesChanged(CKernel* kernel, const char* name, void* data, void* userData);

    // Upgrade rules of one facility (the price lookup of the controller).
    struct SUpgrade {
        const SFacilitySetting* next = nullptr;
        int coin = 0;
        int tech = 0;
        bool affordable = false;
        bool allowed = false;
        bool upgradable = false;
    };
    SUpgrade GetUpgrade(const SFacilitySetting* facility) const;
    const SFacilitySetting* GetCityFacility() const;
    // The highest Level of any facility row of the city's type.
    int GetTopCityLevel() const;
    bool IsConquest() const;

    void FillHeader();
    void FillNameAndLevel();
    void FillFacilityList();
    void RefreshFacilityMarks();
    void SelectCity();
    void FillCityUpgradeInfo();
    void FillCityPrice();
    void FillFacilityUpgradeInfo();
    void FillFacilityPrice(const SFacilitySetting* facility, const SUpgrade& upgrade);
    void FillLockText();
    void FillCostItems(const SUpgrade& upgrade);
    void FillDescription(CElement* label, const SFacilitySetting* facility, bool singleColumn);
    void RefreshArrowsAndPrice();
    void Refresh();
    const SFacilitySetting* GetSelectedFacility() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // The facility types the list never shows (the city, the hidden ones and the level facilities).
    static bool IsListedFacilityType(int type);
    CBattleBuildingInfo* GetBuilding() const { return m_building; }
    int GetSelectedFacilityIndex() const { return m_selectedFacility; }
    bool IsCitySelected() const { return m_citySelected; }
    int GetListedFacilityCount() const { return static_cast<int>(m_itemFacilities.size()); }
};
