#pragma once

#include <vector>

#include "CSceneBase.h"
#include "battle/dialogs/BattleGeneralRecords.h"

class CBankGeneralInfo;
class CBattleAreaInfo;

// The in-battle list of the player's generals with their troops, one to
// field as a new legion on an area ("SceneGeneralTroopBattleSelect", form
// "form_general_troop_battle_select"): recruited at a price in a conquest,
// embattled otherwise, through the battle controller's queue; then the
// popup closes. Argument 0 is the area. The list's records are owned here.
class CSceneGeneralTroopBattleSelect : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralTroopBattleSelect";
    // Cost label colours: held, short.
    static constexpr uint32_t kCostHeldColour = 0xff040404u;
    static constexpr uint32_t kCostShortColour = 0xff041ba9u;
    // Expedition strength colours: at 25 % or below, above 75 %, between.
    static constexpr uint32_t kLowStrengthColour = 0xff003fffu;
    static constexpr uint32_t kHighStrengthColour = 0xff00ff3fu;
    static constexpr uint32_t kMidStrengthColour = 0xff00ffffu;

private:
    CBattleAreaInfo* m_area = nullptr;
    int m_selectedGeneral = 0;
    int m_sortOption = 12;
    BattleDialogs::CBattleGeneralRecords m_records;
    std::vector<CBankGeneralInfo*> m_list;

    static void OnHeadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRecruitClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnSortItemClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    bool IsPlaced(const CBankGeneralInfo& general) const;
    // Whether the general can be fielded now (the selected card's button).
    bool CanField(const CBankGeneralInfo& general) const;
    void BuildTroopGeneralList();
    void FillTroopGeneralList();
    void FillCost(CElement* card, const CBankGeneralInfo& general);
    void UpdateTroopSelection();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // The colour of an expedition strength in percent.
    static uint32_t StrengthColour(int percent);
    void Select(int generalId);
    // Recruits or embattles the general on the area (as "btn_general_recruit" does).
    void Field(int generalId);
    void ChooseSortOption(int option);

    int GetSortOption() const { return m_sortOption; }
    int GetSelectedGeneral() const { return m_selectedGeneral; }
    const std::vector<CBankGeneralInfo*>& GetList() const { return m_list; }
};
