#pragma once

#include "CSceneBase.h"

class CBankGeneralInfo;

// "SceneGeneralDetails" (form "form_general_details"): one owned general in
// full, with tabs for its base information (troop advantages and the two
// troop slots), its equipment and abilities, and its rank ladder with the
// rank upgrade; the arrows step through the sorted roster. Opened by the
// barracks with (int no-browse flag, pointer general). The general belongs to
// the bank. Main thread only.
class CSceneGeneralDetails : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralDetails";
    static constexpr const char* kForm = "form_general_details";
    static constexpr int kTabs = 3;
    static constexpr float kRankBorderHeight = 512.0f;
    static constexpr float kTopRankBorderHeight = 621.0f;

private:
    CBankGeneralInfo* m_general = nullptr;
    CBankGeneralInfo* m_previous = nullptr;
    CBankGeneralInfo* m_next = nullptr;
    int m_tab = 0;
    int m_noBrowse = 0;
    bool m_rankUpgraded = false;

    void FindNeighbours();
    void FillAll();
    void FillTabs();
    void FillTabBody();
    void FillBaseInfo();
    void FillEquipment();
    void FillRanks();
    void FillSkinAndFetters();
    void ShowGeneral(CBankGeneralInfo* general);
    void UpgradeRank();
    void OnEquipSlot(CElement* sender);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnChildSceneClosed(const std::string& name) override;

    CBankGeneralInfo* GetGeneral() const { return m_general; }
    CBankGeneralInfo* GetPrevious() const { return m_previous; }
    CBankGeneralInfo* GetNext() const { return m_next; }
    int GetTab() const { return m_tab; }
    void SelectTab(int tab);
};
