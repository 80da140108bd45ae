#pragma once

#include "CSceneBase.h"

class CEntityStage;
struct SBag;
struct SChapterSetting;
struct SStageSetting;

// "SceneGeneralLegend" (form "form_general_legend"): one legend chapter, its
// general, a row of stage markers and the chosen stage's story, with fight,
// reward preview, sweep and close. Opened by the library with (int chapter
// id). Main thread only.
class CSceneGeneralLegend : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralLegend";
    static constexpr const char* kForm = "form_general_legend";
    static constexpr const char* kCurrentColour = "f8bf43";
    static constexpr const char* kOtherColour = "f2eacf";
    // The statistics' kind of a legend stage, and its start.
    static constexpr int kLegendStageKind = 3;
    static constexpr int kStageStarted = 1;
    // The battle screen opens through the loading screen.
    static constexpr int kThroughLoading = 2;

private:
    const SChapterSetting* m_chapter = nullptr;
    CEntityStage* m_stage = nullptr;
    int m_current = 0;

    const SStageSetting* StageRow(int stageId) const;
    bool IsOpen(int stageId) const;
    void BuildMarkers();
    void RefreshMarkers();
    void Close();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    void ChooseStage(int stageId);
    void ShowRewards();
    // False when the current stage is locked or has no battle.
    bool Fight();
    void Sweep();

    int GetCurrentStage() const { return m_current; }
    // The bag the reward preview shows: the Stage entity's rewards not yet
    // earned, or the row's whole reward for a stage the entity does not know.
    static void FillPreview(CKernel* kernel, const CEntityStage* stage, int stageId, SBag& bag);
};
