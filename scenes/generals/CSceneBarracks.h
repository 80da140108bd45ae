#pragma once

#include "CSceneBase.h"

class CBankGeneralInfo;
class CCorps;
class CRepeater;

// "SceneBarracks" (form "form_barracks"): the owned generals (tab 0), sorted
// and marked as favourites, and the fragments of the generals not yet owned
// (tab 1); the side panel shows the selected general with its fragment
// button, which recruits it or raises its title. Opened from the mode
// screens' bottom bar once chapter 2 is open. Main thread only.
class CSceneBarracks : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBarracks";
    static constexpr const char* kForm = "form_barracks";
    static constexpr int kCardsPerRow = 3;
    static constexpr float kTabCooldown = 0.1f;
    // The message boxes of the fragment button and the auto button.
    static constexpr int kBoxLuckyDraw = 38;
    static constexpr int kBoxPrincess = 39;
    static constexpr int kBoxNeedPrincessBuilding = 40;
    static constexpr int kBoxItemNotEnough4 = 41;
    static constexpr int kBoxPoolOffered = 42;
    static constexpr int kBoxPoolNotOffered = 43;
    static constexpr int kBoxRaiseAll = 44;
    static constexpr int kBoxMergeAll = 45;

private:
    CRepeater* m_generals = nullptr;
    int m_tab = 0;
    int m_selected = 0;
    bool m_busy = false;
    bool m_refreshAutoOnReturn = false;
    float m_tabCooldown = 0.0f;

    CCorps* Corps() const;
    void FillTabs();
    void RefreshTabDots();
    void BuildGeneralList();
    void BuildFragmentList();
    void SelectFirstCard();
    void RefreshMarks();
    void RefreshPanel();
    void RefreshAutoButton();
    int CountArrowCards() const;
    void ShowOnGeneralTab();
    void OnFragmentButton(CElement* sender);
    void OnAutoAnswer(int box);
    void OpenDetails();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnExit() override;
    void OnChildSceneClosed(const std::string& name) override;

    int GetTab() const { return m_tab; }
    int GetSelected() const { return m_selected; }
    // The general ids of the cards, in list order.
    std::vector<int> GetCardIds() const;
    void SwitchTab(int tab);
    void Select(int generalId);
    void ChooseSortOption(int option);
};
