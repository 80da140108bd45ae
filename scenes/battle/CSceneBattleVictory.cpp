/*
 * Drives the victory screen from entry to departure. OnEntry pauses the battle, loads the form,
 * lets TakeReward find the widgets and store the reward, fills the goals, round or arena score,
 * and starts the title effect. The content appears when that effect's callback runs the reveal.
 * PlayTitle sets m_busy and RevealContent clears it, and the button handlers ignore clicks in
 * between, so a reveal handed to PlayTitle has to end in RevealContent. OnExit unloads the form
 * and lifts the pause.
 */
#include "battle/CSceneBattleVictory.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GoalBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

// Serves both as the cap on the scroller's width and as the visible width in the arrow test, so
// the two stay in step.
constexpr float kRewardViewWidth = 900.0f;

}  // namespace

// Separate from Init because the conquest screen overrides Init without calling this one and still
// needs both tips.
void CSceneBattleVictory::RegisterTipEvents() {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
        ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
        OnGeneralSkinTipTouched(kernel, sender);
    });
}

// Has to follow LoadForm, since the widgets are looked up in the loaded form. Any of them may be
// null, and the code that uses them checks.
void CSceneBattleVictory::TakeReward(const IVarSet& arguments) {
    if (m_kernel != nullptr) m_kernel->PlaySound("victory.wav");
    m_rewardScroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_reward"));
    m_leftArrow = FindElement("img_arrow_left");
    m_rightArrow = FindElement("img_arrow_right");
    m_rewardItems = FindElement("rpt_get_items");
    // Emptied first, so an entry without a bag shows no reward left from an earlier one.
    m_reward.Clear();
    // The pointer is cast without a type check: the first argument, if given, must point to an
    // SBag.
    if (const auto* bag = static_cast<const SBag*>(BattleScreens::PointerArgument(arguments, 0)))
        m_reward = *bag;
    FitElementToScreen(m_kernel, FindElement("img_back"), BattleScreens::kBackWidth,
                       BattleScreens::kBackHeight);
}

// The list is filled before the width is set, because the width depends on the item count. Items
// 200 wide give 600 for three of them, while six would need 1200 and are cut to 900, the rest
// being reached by scrolling.
void CSceneBattleVictory::FillRewardBox(CElement* box) {
    FillRewardList(m_kernel, box, &m_reward);
    auto* items = dynamic_cast<CRepeater*>(m_rewardItems);
    if (m_rewardScroll != nullptr && items != nullptr)
        m_rewardScroll->SetWidth(
            std::min(items->GetItemWidth() * static_cast<float>(items->GetItemCount()), kRewardViewWidth));
}

void CSceneBattleVictory::PlayTitle(const std::string& effect, bool flowerEffect,
                                    std::function<void(bool faded)> reveal) {
    auto* flower = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim_flower"));
    if (flower != nullptr) {
        BattleScreens::AlignLeftWhenNarrow(m_kernel, flower);
        if (flowerEffect) ShowSkeletonEffect(m_kernel, flower, effect, "Style2", 0, nullptr);
    }
    // Set before the effect is started, because the callback may run at once below and clear the
    // flag. Set afterwards, it would stay on and block every button.
    m_busy = true;
    auto done = BattleScreens::MakeTitleCallback(m_kernel, GetAliveHandle(), std::move(reveal));
    auto* title = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim"));
    // If the title effect cannot start, the callback is called by hand, so the content still
    // appears and the busy span still ends.
    if (!ShowSkeletonEffect(m_kernel, title, effect, "Style1", 0, done)) done(nullptr);
}

// fullAlpha matters just for the reveal without a fade; when it is false the content keeps the
// alpha it has.
void CSceneBattleVictory::RevealContent(bool faded, bool fullAlpha) {
    ShowBattleReward(m_kernel, m_reward);
    CElement* content = FindElement("gbox_content");
    if (faded) {
        BattleScreens::FadeIn(content);
    } else if (content != nullptr) {
        content->Show();
        if (fullAlpha) content->SetAlpha(1.0f);
    }
    m_busy = false;
}

void CSceneBattleVictory::LeaveForScene(CKernel* kernel, const char* sceneName, const IVarSet& arguments) {
    if (kernel == nullptr) return;
    // Checked first and returned from, so that no scene change follows the controller's own exit.
    if (kernel->GetBattleEditor() == 2) {
        if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
            controller->ExitBattle(1);
        return;
    }
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem())) guide->ClearGuide();
    if (ISceneManager* manager = kernel->GetSceneManager()) manager->ChangeScene(sceneName, arguments, 1);
}

bool CSceneBattleVictory::Init(CKernel* /*kernel*/) {
    RegisterTipEvents();
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_close", &CSceneBattleVictory::OnClose);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_arena_restart", &CSceneBattleVictory::OnRestart);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_arena_exit", &CSceneBattleVictory::OnArenaExit);
    return true;
}

bool CSceneBattleVictory::Exit(CKernel* kernel) {
    if (kernel != nullptr) kernel->SetInputLocked(false);
    return true;
}

bool CSceneBattleVictory::OnEntry(const IVarSet& arguments) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_victory", true)) {
        // Leaving is the only way on: a paused battle under no screen would hold the player.
        KN_LOG_ERROR("SceneBattleVictory: no form \"form_battle_victory\"; the battle is left as won");
        if (CBattleGameController* controller = BattleScreens::GetGameController(m_kernel))
            controller->ExitBattle(1);
        return false;
    }
    TakeReward(arguments);
    SetVisibleOf(m_form, "img_title", BattleScreens::IsEnglish(m_kernel));
    // Without a battle the mode falls back to campaign, and Fill still sets up the buttons and the
    // reward.
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    m_gameMode = battle != nullptr ? battle->GetMode() : EGameMode::kCampaign;
    if (m_gameMode == EGameMode::kArena) SetImageOf(m_form, "img_victory_title", "ui_rst_finish.png");
    // Fill reads m_gameMode and the widgets found by TakeReward, so it comes after both.
    Fill(battle);
    PlayTitle(m_gameMode == EGameMode::kArena ? "effect_ui30" : "effect_ui13", true,
              [this](bool faded) { Reveal(faded); });
    return true;
}

void CSceneBattleVictory::Fill(const CBattleInfo* battle) {
    auto* goalRows = FindChild<CRepeater>(m_form, "rpt_goal");
    // Old rows are dropped, as the loop below appends.
    if (goalRows != nullptr) goalRows->SetItemCount(0, true);
    if (battle != nullptr) {
        if (battle->GetPlayerFaction() != nullptr)
            ShowCountryNameAndFlag(m_form, battle->GetPlayerFaction(), false);
        if (m_gameMode != EGameMode::kArena && goalRows != nullptr) {
            std::vector<CBattleGoalInfo*> goals;
            battle->GetMasterGoals(&goals);
            battle->GetBranchGoals(&goals);
            for (CBattleGoalInfo* goal : goals) {
                // Refreshed before the row reads it, so that the tick and the text show the goal's
                // present state.
                goal->UpdateCurrentValue();
                CElement* row = goalRows->AddItems(1);
                if (row == nullptr) continue;
                SetVisibleOf(row, "img_finished", goal->IsFinished());
                FormatGoalRow(goal, row->FindElement("lbl_str"), BattleScreens::kFinishedColour,
                              BattleScreens::kUnfinishedColour);
            }
        }
        SetRawText(FindElement("lbl_round"), Format("%d", battle->GetCurrentRound()));
    }
    // The arena parts and the close button with the goals exclude each other, so one way out is on
    // show in either mode.
    const bool arena = m_gameMode == EGameMode::kArena;
    SetVisibleOf(m_form, "gbox_arena_btns", arena);
    SetVisibleOf(m_form, "gbox_arena_score", arena);
    SetVisibleOf(m_form, "btn_close", !arena);
    SetVisibleOf(m_form, "group_goal", !arena);
    if (arena) {
        SetRawText(FindElement("lbl_arena_score"),
                   FormatLocal(m_kernel, "arena_result_score", {battle != nullptr ? battle->GetScore() : 0}));
        // The arena stops here: it has neither goal rows nor a reward list to size.
        return;
    }
    // Measured after the rows are added: three rows 40 high make 120, and no goals make 0.
    if (CElement* group = FindElement("group_goal"); group != nullptr && goalRows != nullptr)
        group->SetHeight(goalRows->GetItemHeight() * static_cast<float>(goalRows->GetItemCount()));
    FillRewardBox(FindElement("gbox_reward"));
}

// The quit label waits for the reveal because a click before it would be ignored.
void CSceneBattleVictory::Reveal(bool faded) {
    if (m_gameMode != EGameMode::kArena) SetVisibleOf(m_form, "lbl_quit", true);
    RevealContent(faded, false);
}

void CSceneBattleVictory::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (m_gameMode == EGameMode::kArena) return;
    auto* items = dynamic_cast<CRepeater*>(m_rewardItems);
    if (m_rewardScroll == nullptr || m_leftArrow == nullptr || m_rightArrow == nullptr || items == nullptr)
        return;
    // The offset goes below zero as the list moves on. With seven items 200 wide (1400) an offset
    // of -300 shows both arrows, as 300 + 900 < 1400; at -500 the right one goes, as 1400 is not
    // below 1400. Three items (600) show neither at offset 0.
    const float offset = m_rewardScroll->GetScrollOffset().x;
    m_leftArrow->SetVisible(offset < 0.0f);
    m_rightArrow->SetVisible(std::abs(offset) + kRewardViewWidth <
                             items->GetItemWidth() * static_cast<float>(items->GetItemCount()));
}

void CSceneBattleVictory::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
}

void CSceneBattleVictory::OnClose(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleVictory*>(scene);
    // The mode is tested as well as the busy flag, since the arena leaves through its own buttons.
    if (self->m_busy || self->m_gameMode == EGameMode::kArena) return;
    // The controller leaves for the battle editor itself when the battle came from it.
    if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
        controller->ExitBattle(1);
}

void CSceneBattleVictory::OnRestart(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (static_cast<CSceneBattleVictory*>(scene)->m_busy) return;
    if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
        controller->RestartBattle();
}

void CSceneBattleVictory::OnArenaExit(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (static_cast<CSceneBattleVictory*>(scene)->m_busy) return;
    // Goes through LeaveForScene, so a battle started from the editor returns there instead of to
    // the arena.
    LeaveForScene(kernel, "SceneArena", CVarSet());
}
