#pragma once

#include <vector>

#include "CSceneTmpForm.h"

class CEntityConquest;
class CEntityStage;
class CRepeater;
class CScrollViewer;
struct SStageSetting;

// The conquest scenarios on a horizontal strip that snaps page by page, with
// the mode screens' side column and bottom bar and the conquest tutorial.
// The ranking button's SyncRanking reply opens the ranking pop-up with the
// reply's band counts. Main thread only.
class CSceneConquestMain : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneConquestMain";
    static constexpr const char* kForm = "form_conquest_main";
    static constexpr const char* kRankingScene = "SceneConquestRanking";
    static constexpr int kPageWidth = 550;
    static constexpr int kSnapSpeed = 1500;
    static constexpr int kTutorialStage = 6000001;
    static constexpr int kLastOpenStage = 6000105;
    static constexpr int kTutorialBoxId = 56;
    static constexpr int kCommandSyncRanking = 31;

private:
    CEntityStage* Stage() const;
    int m_lastStageId = 0;
    CRepeater* m_stages = nullptr;
    CScrollViewer* m_viewer = nullptr;
    bool m_dragging = false;
    // Signed design units still to move; positive moves toward larger offsets.
    int m_pending = 0;

    static void OnStageClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnReportClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnTutorialClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnTutorialAnswer(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnDragMoved(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnDragEnded(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRankingReply(CKernel* kernel, int command, const void* body, size_t length,
                               CSceneBase* scene);

    void FillStages();
    int GetOffset() const;

public:
    CSceneConquestMain() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnReady() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnChildSceneClosed(const std::string& name) override;
    bool OnBack(CKernel* kernel) override;

    // The snap distance of a strip released at the offset: remainders of 275
    // or more go on to the next page boundary, smaller ones go back.
    static int SnapDistance(int offset);
    // One frame's move of the snap: the step, or the rest when it is smaller
    // than a step; pending shrinks by what was moved.
    static int StepSnap(int& pending, float dt);
    // The listed stages: a positive ConquestId, not the tutorial, ascending id.
    static void GetConquestStages(CKernel* kernel, std::vector<const SStageSetting*>& out);
    // Opens the ranking pop-up with one player count per band (missing ones 0).
    void OpenRanking(const std::vector<int>& counts);
    int GetPending() const { return m_pending; }
    bool IsDragging() const { return m_dragging; }
};
