#pragma once

#include "CSceneBase.h"

class CCorps;
class CTroopBank;
struct STroopLevelSetting;
struct STroopSetting;

// "SceneTroopUpgradeDetails" (form "form_troop_upgrade_details"): what the
// next level of a troop kind brings and its price, and the purchase of that
// level for the whole profile. Opened by the troop screen with (int troop
// id). The rows belong to the data system. Main thread only.
class CSceneTroopUpgradeDetails : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTroopUpgradeDetails";
    static constexpr const char* kForm = "form_troop_upgrade_details";
    static constexpr const char* kUpgradeFrame = "gbox_troop_upgrade_details_frame";
    static constexpr const char* kMaxLevelFrame = "gbox_troop_upgrade_max_level_frame";
    static constexpr float kMinUnlockWidth = 250.0f;
    // Cost statistics: a troop level bought.
    static constexpr int kCostType = 4;
    static constexpr int kCostDo = 1;

private:
    CElement* m_frame = nullptr;
    CCorps* m_corps = nullptr;
    CTroopBank* m_store = nullptr;
    const STroopSetting* m_troop = nullptr;

    void FillUpgradeFrame(CElement* frame, const STroopLevelSetting& current, const STroopLevelSetting& next);
    void FillMaxLevelFrame(CElement* frame, const STroopLevelSetting& current);
    void FillCost(const STroopLevelSetting* next);
    // Pays, stores the next row and tells the screens; false when nothing changed.
    bool Buy(bool report);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnChildSceneClosed(const std::string& name) override;

    void Refresh();
    void Upgrade();
    CElement* GetFrame() const { return m_frame; }
    const STroopSetting* GetTroop() const { return m_troop; }
};
