#pragma once

#include <memory>

#include "CSceneBase.h"
#include "battle/dialogs/BattleGeneralRecords.h"

class CBankGeneralInfo;
class CBattleAreaInfo;
class CBattleGeneralInfo;
class CCorps;
class CGeneralInfo;
struct CExpeditionGeneral;
struct SGeneralSetting;

// "SceneGeneralBattleInfo" (form "form_general_info"): the popup showing one
// general in full (body, name, level, stars, skills) with three tabs: base
// information with troops, equipment, ranks. Opened with (int mode, pointer
// general, ...): 0 a general row, 1 a faction's record to place with the
// target area (it can then be assigned there), 2 an owned or faction record,
// 3 a battle general with an optional tab, 4 an expedition general, 5 a row
// being tried on. Pointers are taken only when they are found where their
// mode says (the data, the bank, the battle, the expedition). Rows, records
// and generals belong to their holders; a record built from a faction's
// record is owned here. Main thread only.
class CSceneGeneralBattleInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralBattleInfo";
    static constexpr const char* kForm = "form_general_info";
    static constexpr const char* kTierTipForm = "form_tip_equip_tier";
    static constexpr int kTabs = 3;
    static constexpr float kReadyTime = 0.3f;
    static constexpr int kRuneSlot = 4;

private:
    CCorps* m_corps = nullptr;
    int m_mode = 0;
    const SGeneralSetting* m_setting = nullptr;
    CBankGeneralInfo* m_record = nullptr;
    // Records built from a faction's records (modes 1 and 2).
    BattleDialogs::CBattleGeneralRecords m_records;
    CBattleGeneralInfo* m_battleGeneral = nullptr;
    CExpeditionGeneral* m_expedition = nullptr;
    CBattleAreaInfo* m_area = nullptr;
    bool m_placed = false;
    int m_tab = 0;
    bool m_ready = false;
    float m_readyTimer = 0.0f;

    bool TakeArguments(const IVarSet& arguments);
    void FillPanel();
    void UpdateInfoTabs();
    void FillInfoSkills();
    void UpdateSkinBox();
    void UpdateRecruitButtons();
    void FillFetterBox();
    void FillBaseInfo();
    void FillEquipment();
    void FillRanks();
    void OnEquipSlot(CElement* sender);
    void ShowTierTip(CElement* sender);
    void OnTroop(CElement* sender);
    void ShowFetters(CElement* sender);
    void Recruit();
    void ShowBodyTip();

public:
    CSceneGeneralBattleInfo();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;

    int GetMode() const { return m_mode; }
    int GetTab() const { return m_tab; }
    bool IsReady() const { return m_ready; }
    // The live general shown (null for a row or nothing).
    const CGeneralInfo* GetGeneral() const;
    // The row shown: the general's look, or the row of modes 0 and 5.
    const SGeneralSetting* GetShownSetting() const;
    CBattleAreaInfo* GetArea() const { return m_area; }
    void SelectTab(int tab);
    // The tab's body for the current tab; the skills too.
    void ShowInfoTab();
};
