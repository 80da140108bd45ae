#pragma once

#include <map>
#include <vector>

#include "CSceneBase.h"
#include "troops/TroopScreens.h"

class CElement;
class CTroopBank;
struct STroopSetting;

// "SceneTroopMain" (form "form_troop_main"): every troop kind by type tab
// and nation group, with its lock, level, new mark and upgrade mark; leads
// to a troop's information and to its next level. Opened without arguments
// by the bottom bar. The troop table points into the data system's rows.
// Main thread only.
class CSceneTroopMain : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTroopMain";
    static constexpr const char* kForm = "form_troop_main";

private:
    CTroopBank* m_store = nullptr;
    TroopScreens::CCardPose m_pose;
    int m_type = 1;
    int m_group = 0;
    int m_selected = 0;
    // type -> nation group -> troops
    std::map<int, std::map<int, std::vector<const STroopSetting*>>> m_table;

    void BuildTable();
    void FillCards();
    void FillCard(CElement* card, const STroopSetting& troop);
    void RefreshSelection();
    void RefreshUpgradeButton();
    void RefreshDots();
    void RefreshGroupTabs();
    void ClearSelection();
    bool TabHasDot(int type, int group) const;
    bool TroopHasDot(int troopId) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnChildSceneClosed(const std::string& name) override;

    void SelectType(int type);
    void SelectGroup(int group);
    void SelectTroop(int troopId);
    void RefreshCards();

    int GetType() const { return m_type; }
    int GetGroup() const { return m_group; }
    int GetSelected() const { return m_selected; }
    // The troops of the tab and group, in shown order.
    std::vector<int> GetListed(int type, int group) const;
};
