#pragma once

#include <vector>

#include "CSceneBase.h"

class CElement;
class CEntityEmpire;
class CEntityStage;
struct SChapterSetting;

// "SceneLibrary" (form "form_library"): the legend chapters (chapter Type 2)
// by tab and difficulty as a strip of cards. A card opens the chapter's
// stages ("SceneGeneralLegend"), or tells why it is locked; a completed
// chapter's card offers its sweep. Arguments: none, or (int chapter id),
// which opens that chapter's legend at once. The chapter groups are read
// once in Init. Main thread only.
class CSceneLibrary : public CSceneBase {
public:
    static constexpr const char* kName = "SceneLibrary";
    static constexpr const char* kForm = "form_library";
    static constexpr int kLegendChapterType = 2;
    enum EDifficulty : int { kNormal = 1, kHard = 2 };
    // The switch's tweens, and the half of it the label fades in and out.
    static constexpr float kSwitchTime = 0.3f;
    static constexpr float kSwitchHalfTime = 0.15f;

private:
    CEntityStage* m_stage = nullptr;
    CEntityEmpire* m_empire = nullptr;
    // Index 0 normal, 1 hard, each in id order.
    std::vector<const SChapterSetting*> m_groups[2];
    const SChapterSetting* m_selected = nullptr;
    int m_tab = 0;

    const std::vector<const SChapterSetting*>& Group(int difficulty) const;
    int SelectedDifficulty() const;
    void BuildTabs();
    void RefreshTabBacks();
    void RefreshCards();
    void RefreshDifficulty();
    void RefreshScroll();
    void RefreshTabBadges();
    void ShowLockTip(const SChapterSetting& chapter, const CElement* button);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // Open: its own unlock and, for a hard chapter, its normal chapter's.
    bool IsOpen(const SChapterSetting& chapter) const;
    // Unlocked, its first stage not cleared and not yet looked at.
    bool IsNew(const SChapterSetting& chapter) const;
    // The first chapter of the difficulty's group that passes the first of
    // the four tests any chapter passes; null for an empty group.
    const SChapterSetting* DefaultChapter(int difficulty) const;
    void SwitchTab(int tab);
    // Ignored while the last switch still runs on "group_difficult".
    void SwitchDifficulty();
    void TapChapter(const SChapterSetting* chapter, const CElement* button);
    void Sweep(const SChapterSetting* chapter);

    const SChapterSetting* GetSelectedChapter() const { return m_selected; }
    int GetCurrentTab() const { return m_tab; }
};
