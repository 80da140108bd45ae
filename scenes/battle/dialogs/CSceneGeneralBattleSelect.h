#pragma once

#include <vector>

#include "CSceneBase.h"
#include "battle/dialogs/BattleGeneralRecords.h"

class CBankGeneralInfo;
class CBattleAreaInfo;
class CBattleFactionInfo;

// The in-battle list of a faction's generals ("SceneGeneralBattleSelect",
// form "form_general_battle_select"). Mode 0 ([0, area]) puts the chosen
// general in command of the area's legion; mode 1 ([1, job id, job kind])
// gives it a dominance job. The choice goes to the battle controller's
// queue and the popup closes. The list's records are owned here.
class CSceneGeneralBattleSelect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralBattleSelect";
    static constexpr const char* kSelectEvent = "SceneEvent_SelectGeneral";
    static constexpr float kFormHeight = 703.0f;
    static constexpr float kJobFormHeight = 653.0f;

private:
    int m_mode = 0;
    CBattleAreaInfo* m_area = nullptr;
    int m_selectedGeneral = 0;
    int m_jobId = 0;
    int m_jobKind = 0;
    int m_sortOption = -1;
    BattleDialogs::CBattleGeneralRecords m_records;
    std::vector<CBankGeneralInfo*> m_list;

    static void OnHeadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRecruitClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnSortItemClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // The faction whose generals are listed: the player's in mode 1, the
    // legion's in mode 0.
    CBattleFactionInfo* ListedFaction() const;
    bool IsPlacedCard(const CBankGeneralInfo& general) const;
    void BuildBattleGeneralList();
    void FillBattleGeneralList();
    void UpdateBattleSelection();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // The sort a dominance job's kind presets: the first option of the
    // kind's ability for kinds 1..4, else 12.
    static int JobSortPreset(int jobKind);
    // The sort a legion's first troop type presets (1, 2, 4, 5, 6); any
    // other type keeps the remembered one.
    static int TroopSortPreset(int troopType, int remembered);
    // The mode-0 confirm of the general (as "btn_general_recruit" does).
    void Confirm(int generalId);
    void Select(int generalId);

    int GetMode() const { return m_mode; }
    int GetSortOption() const { return m_sortOption; }
    int GetSelectedGeneral() const { return m_selectedGeneral; }
    const std::vector<CBankGeneralInfo*>& GetList() const { return m_list; }
};
