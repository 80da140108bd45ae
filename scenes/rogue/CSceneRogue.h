#pragma once

#include <string>
#include <vector>

#include "CSceneTmpForm.h"

class CEntityRogue;
struct SStageSetting;

// "SceneRogue" (form "form_rogue"): the rogue stages one at a time, each
// with its picture and its timed bonus general; starts a new run of the
// shown stage or resumes the saved one. Opened by the empire (no arguments)
// and by the end of a rogue battle with the stage to show. Main thread only.
class CSceneRogue : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneRogue";
    static constexpr const char* kForm = "form_rogue";
    // The stage picture's own size.
    static constexpr float kPhotoWidth = 753.0f;
    static constexpr float kPhotoHeight = 498.0f;
    // How far the title plate reaches beyond the arena plate.
    static constexpr float kTitleReach = 170.0f;
    static constexpr float kTipWidth = 400.0f;
    static constexpr float kTipDrop = 28.0f;
    static constexpr float kTimeBackPadding = 50.0f;

private:
    CEntityRogue* m_rogue = nullptr;
    std::vector<const SStageSetting*> m_stages;
    int m_index = 0;
    float m_tick = 0.0f;

    static void OnLeftClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnHandbookClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnLoadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnReportClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnGeneralHeadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const SStageSetting* Current() const;
    // The stage of the arrows' step: arrows, panel, timer and bonus card again.
    void ShowIndex(int index);
    void RefreshArrows();
    void RefreshStagePanel();
    void RefreshTimer();
    // A new offer for the stages whose time has come; true when one was drawn.
    bool RefreshBonuses();
    void RefreshBonusCard();
    // The shown stage's earned bonus: its fragments granted and shown.
    bool ClaimBonus();
    void RefreshLoadButton();
    void StartRun();
    int64_t Now() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    int GetIndex() const { return m_index; }
    const std::vector<const SStageSetting*>& GetStages() const { return m_stages; }
    // The timer's text for the seconds left.
    static std::string FormatTimeLeft(CKernel* kernel, int secondsLeft);
    // The image of the saved run's badge for the save's list position (-1 none).
    static const char* LoadIconOf(int position);
    // The picture's scale in a box of the size: by width when the box is wider
    // than the picture, else by height.
    static float PhotoScale(float width, float height);
};
