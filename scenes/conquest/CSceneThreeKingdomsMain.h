#pragma once

#include <array>
#include <vector>

#include "CSceneTmpForm.h"
#include "anim/CUI_ANIM.h"
#include "data/SBag.h"

class CEntityStage;
class CLabel;
struct SChapterSetting;
struct SStageSetting;

// The three-faction campaign: a flag per faction tab (101, 102, 103), the
// chapters of the front tab as general cards, the chosen chapter's stages,
// its reward preview and the fight. The flags trade places in a short
// tween; a flag press meanwhile is ignored. Main thread only.
class CSceneThreeKingdomsMain : public CSceneTmpForm, public UI_ANIM::VCUIAnimEventReceive {
public:
    static constexpr const char* kName = "SceneThreeKingdomsMain";
    static constexpr const char* kForm = "form_three_kingdoms_main";
    static constexpr int kFirstTab = 101;
    static constexpr int kLastTab = 103;
    static constexpr float kTweenTime = 0.3f;
    static constexpr int kScrollFromItem = 7;

    // One flag place: its offset and scale.
    struct SPlace {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
    };
    static constexpr std::array<SPlace, 3> kPlaces = {
        {{0.0f, 0.0f, 1.0f}, {-15.0f, -5.0f, 0.85f}, {-25.0f, -10.0f, 0.7f}}};

private:
    CEntityStage* m_stage = nullptr;
    int m_tab = kFirstTab;
    const SChapterSetting* m_chapter = nullptr;
    const SStageSetting* m_selected = nullptr;
    CLabel* m_selectedLabel = nullptr;
    bool m_animating = false;
    float m_tweenTime = 0.0f;
    // Per flag (shu, wei, wu): where the tween started and where it goes.
    std::array<SPlace, 3> m_from{};
    std::array<SPlace, 3> m_to{};
    SBag m_rewards;

    static void OnChapterClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnStageClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRewardClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFlagClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CElement* Flag(int index) const;
    void PlaceFlags(bool tween);
    void ChooseStage();
    void RefreshAll();
    void FillChapters();
    void FillStages();
    void RefreshButtons();

public:
    CSceneThreeKingdomsMain() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;
    void OnAnimFinished(UI_ANIM::VCUIAnimState* state) override;

    // 101 -> 102 -> 103 -> 101.
    static int NextTab(int tab);
    // The flags (0 shu, 1 wei, 2 wu) front to back for the tab.
    static std::array<int, 3> FlagOrder(int tab);
    // The tab's chapters in table order.
    static std::vector<const SChapterSetting*> ChaptersOfTab(CKernel* kernel, int tab);
    bool IsPlayable(const SChapterSetting& chapter) const;
    // Rotates the tabs with the flag tween; false while one runs.
    bool PressFlag();
    bool SelectChapter(int chapterId);
    bool SelectStage(int stageId);
    int GetTab() const { return m_tab; }
    bool IsAnimating() const { return m_animating; }
    const SChapterSetting* GetChapter() const { return m_chapter; }
    const SStageSetting* GetSelectedStage() const { return m_selected; }
};
