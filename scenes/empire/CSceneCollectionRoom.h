#pragma once

#include <map>

#include "CSceneBase.h"
#include "data/SBag.h"

class CEquipmentInfo;
class CGeneralBank;
class CItemBank;
class CItemStorage;
struct SEquipmentTeamSetting;

// "SceneCollectionRoom" (form "form_collection_room"): the equipment sets of
// a tab with the pieces the player holds of each, the set's tip, and the
// set's reward claimed once its top step is collected. Opened without
// arguments by the castle's collection building. The corps' banks are
// borrowed; the collected pieces point into them and are rebuilt with the
// cards. Main thread only.
class CSceneCollectionRoom : public CSceneBase {
public:
    static constexpr const char* kName = "SceneCollectionRoom";
    static constexpr const char* kForm = "form_collection_room";
    static constexpr const char* kTipForm = "form_tip_equip_team";

private:
    CItemBank* m_itemBank = nullptr;
    CGeneralBank* m_generals = nullptr;
    CItemStorage* m_storage = nullptr;
    int m_tab = 0;
    bool m_busy = false;
    SBag m_pending;
    // Set id -> slot -> the piece that fills it.
    std::map<int, std::map<int, const CEquipmentInfo*>> m_pieces;

    void FillTabs();
    void RefreshTabBacks();
    void FillCards();
    CElement* FindCard(int teamId) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    void SelectTab(int tab);
    void OnClickBtnGetRewardClick(int teamId);
    void ShowSetTip(int teamId, const CElement* button);
    // The scheduled end of a claim's light: the pending reward pops up.
    void FinishClaim();

    int GetCurrentTab() const { return m_tab; }
    bool IsBusy() const { return m_busy; }
    int CountCollected(int teamId) const;
};
