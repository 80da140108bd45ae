#pragma once

#include <string>
#include <vector>

#include "CMapGameTool.h"
#include "CSceneMVC.h"
#include "ports/IController.h"

class CBattleController;
class CBattleFameMap;
class CEntityFamousFamily;
struct SFamousFamilyChapterSetting;
struct SFamousFamilyNodeSetting;

// "SceneBattleFame" (form "form_battle_fame"): a famous family's country on
// a static battle map. The country's current chapter marks the areas of its
// battles; a tap on one shows its battle, which the player fights once the
// battle before it is won. A chapter whose battles are all won gives its
// reward once. Arguments: int country id, then an optional int node (the
// battle just left, whose chapter is shown). The map is the kernel entity
// "BattleFameMap" over the plain battle controller. Main thread only.
class CSceneBattleFame : public CSceneMapContainer, public IObserver {
public:
    static constexpr const char* kName = "SceneBattleFame";
    static constexpr const char* kForm = "form_battle_fame";
    static constexpr const char* kBattleScene = "SceneBattleGame";
    // The castle's argument that opens the library and the family list over it.
    static constexpr int kCastleFamilyArgument = 5;
    // The marks on the map: the battles still locked, the one to fight now, those won.
    static constexpr const char* kLockedMark = "ui_ico_lock";
    static constexpr const char* kOpenMark = "anno_fight_red";
    static constexpr const char* kPassedMark = "anno_fight_blue";

    // A node's state as the screen shows it.
    enum ENodeState { kLocked = 0, kOpen = 1, kPassed = 2 };

private:
    CBattleController* m_controller = nullptr;
    // The controller that was current before this screen's; given back at exit.
    IController* m_previousController = nullptr;
    CBattleFameMap* m_map = nullptr;
    CMapToolFeed m_feed;
    CEntityFamousFamily* m_family = nullptr;
    int m_countryId = 0;
    const SFamousFamilyChapterSetting* m_chapter = nullptr;
    std::vector<const SFamousFamilyNodeSetting*> m_nodes;
    const SFamousFamilyNodeSetting* m_selected = nullptr;
    bool m_leaveForMain = false;

    static void OnFightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRewardClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnBackClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const SFamousFamilyChapterSetting* ChooseChapter(int nodeId) const;
    void MarkNodes();
    void RefreshChapter();
    void RefreshNode();

public:
    CSceneBattleFame() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    // Event 8: an area tapped on the map (null: none).
    void OnNotify(int eventId, void* data) override;

    // The screen's map while the kernel holds it; null before and after.
    CBattleFameMap* GetMap() const;
    int GetCountryId() const { return m_countryId; }
    const SFamousFamilyChapterSetting* GetChapter() const { return m_chapter; }
    const SFamousFamilyNodeSetting* GetSelectedNode() const { return m_selected; }
    ENodeState GetNodeState(const SFamousFamilyNodeSetting& node) const;
    // Shows the node's battle; false for a node not of the chapter.
    bool SelectNode(int nodeId);
    // The chapter's reward into the corps; false when it is not ready.
    bool ClaimReward();
    // The selected battle, through the loading screen; false when it is locked.
    bool Fight();
};
