#pragma once

#include <functional>
#include <string>

#include "CSceneBase.h"
#include "GameMode.h"
#include "data/SBag.h"

class CBattleInfo;
class CElement;
class CScrollViewer;

// The result of a won (or, in the arena, finished) battle of every mode but
// conquest and rogue: goals, round, score, the reward list and the victory
// title; it leaves through the game controller. Main thread only.
class CSceneBattleVictory : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleVictory";

protected:
    SBag m_reward;
    bool m_busy = false;
    CScrollViewer* m_rewardScroll = nullptr;
    CElement* m_leftArrow = nullptr;
    CElement* m_rightArrow = nullptr;
    CElement* m_rewardItems = nullptr;
    EGameMode m_gameMode = EGameMode::kCampaign;

    void Fill(const CBattleInfo* battle);
    void Reveal(bool faded);
    // The item and general tips every result screen has.
    void RegisterTipEvents();
    // After the form is loaded: the victory sound, the reward list's parts,
    // the reward of the first argument and the fitted back.
    void TakeReward(const IVarSet& arguments);
    // The reward list in the box and the scroller's width for it.
    void FillRewardBox(CElement* box);
    // Loads both skeletons and starts the busy span; the content comes with the reveal.
    void PlayTitle(const std::string& effect, bool flowerEffect, std::function<void(bool faded)> reveal);
    // Shows the reward and the content (faded in or at once) and ends the busy span.
    void RevealContent(bool faded, bool fullAlpha);
    // Leaves for the battle editor when the battle came from it, else for the screen.
    static void LeaveForScene(CKernel* kernel, const char* sceneName, const IVarSet& arguments);
    static void OnClose(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRestart(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnArenaExit(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneBattleVictory() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    bool IsBusy() const { return m_busy; }
    const SBag& GetReward() const { return m_reward; }
};
