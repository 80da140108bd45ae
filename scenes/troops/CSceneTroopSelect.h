#pragma once

#include <map>
#include <vector>

#include "CSceneBase.h"
#include "troops/TroopScreens.h"

class CBankGeneralInfo;
class CGeneralBank;
class CTroopBank;
struct STroopSetting;

// "SceneTroopSelect" (form "form_troop_select", "form_troop_select_navy" for
// the ship slot): the troop kind an owned general leads in a slot, taken
// from another general after a confirmation. Opened by the general details
// with (pointer general, int mode, int slot); closes once a troop is taken.
// The general belongs to the bank. Main thread only.
class CSceneTroopSelect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTroopSelect";
    static constexpr const char* kForm = "form_troop_select";
    static constexpr const char* kNavyForm = "form_troop_select_navy";
    static constexpr int kOwnerBox = 11;

private:
    CGeneralBank* m_bank = nullptr;
    CTroopBank* m_store = nullptr;
    TroopScreens::CCardPose m_pose;
    CBankGeneralInfo* m_general = nullptr;
    int m_mode = -1;
    int m_slot = 0;
    int m_selected = 0;
    int m_type = 1;
    std::map<int, std::vector<const STroopSetting*>> m_table;

    void BuildTable();
    void FillCards();
    void FillInfo();
    void MarkSelection(bool attack);
    CBankGeneralInfo* OwnerOf(int troopId) const;
    // The slot takes ships only, the land slot none.
    bool FitsSlot(int troopId) const;
    void Done();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;

    void SelectType(int type);
    void SelectTroop(int troopId);
    void TakeTroop();
    void TakeFromOwner();

    int GetSelected() const { return m_selected; }
    int GetType() const { return m_type; }
    // The troop ids of the cards in order.
    std::vector<int> GetListed() const;
    bool IsOkEnabled() const;
};
