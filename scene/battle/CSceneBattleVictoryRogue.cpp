/*
 * Shows the result of a won rogue battle and offers a restart or the way out. Entry pauses the
 * battle, copies the reward, fills the form from the battle's state and starts the title
 * animation, whose callback reveals the content. m_busy ties the animation to the buttons: it goes
 * up before the title plays and comes down at the end of the reveal, and restart and exit do
 * nothing in between. The exit button and a failed form load leave by the same method.
 */
#include "CSceneBattleVictoryRogue.h"

#include <algorithm>
#include <map>
#include <vector>

#include "BattleScreenParts.h"
#include "CElement.h"
#include "CKernel.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GoalBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleGoalInfo.h"
#include "model/CBattleInfo.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityConquest.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

constexpr float kRewardViewWidth = 900.0f;

const CDataSystem* DataOf(CKernel* kernel) { return kernel != nullptr ? kernel->GetDataSystem() : nullptr; }

// The reward list of the panel and the scroller's width for it.
void FillRewards(CKernel* kernel, CElement* panel, const SBag& bag, CScrollViewer* scroll, CElement* items) {
    // Filled before the repeater is measured, since the width below depends on its item count.
    FillRewardList(kernel, panel, &bag);
    auto* repeater = dynamic_cast<CRepeater*>(items);
    // The scroller is as wide as its items up to the cap: three items of 200 give 600, while five
    // would give 1000 and are held to 900.
    if (scroll != nullptr && repeater != nullptr)
        scroll->SetWidth(std::min(repeater->GetItemWidth() * static_cast<float>(repeater->GetItemCount()),
                                  kRewardViewWidth));
}

// Loads both skeletons and starts the busy span; the content comes with the reveal.
template <class Reveal>
void PlayTitle(CKernel* kernel, CSceneBase& scene, const std::string& effect, bool flowerEffect,
               Reveal reveal) {
    // The flower is decoration: it may be missing, and it is played without a callback, so only
    // the title decides when the reveal comes.
    auto* flower = dynamic_cast<CSkeletonAnimation*>(scene.FindElement("skel_anim_flower"));
    if (flower != nullptr) {
        BattleScreens::AlignLeftWhenNarrow(kernel, flower);
        if (flowerEffect) ShowSkeletonEffect(kernel, flower, effect, "Style2", 0, nullptr);
    }
    auto done = BattleScreens::MakeTitleCallback(kernel, scene.GetName(), &scene, reveal);
    auto* title = dynamic_cast<CSkeletonAnimation*>(scene.FindElement("skel_anim"));
    // If the title cannot be played, the callback is run by hand. Otherwise the content would
    // never be revealed and m_busy would keep both buttons dead.
    if (!ShowSkeletonEffect(kernel, title, effect, "Style1", 0, done)) done(nullptr);
}

}  // namespace

// ---- Rogue ----

bool CSceneBattleVictoryRogue::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(2, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
        ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(2, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
        OnGeneralSkinTipTouched(kernel, sender);
    });
    RegisterGuiEvent(2, "btn_restart", &CSceneBattleVictoryRogue::OnRestart);
    RegisterGuiEvent(2, "btn_exit", &CSceneBattleVictoryRogue::OnExitRogue);
    return true;
}

bool CSceneBattleVictoryRogue::OnEntry(const IVarSet& arguments) {
    // Comes before the form is loaded, so the battle is already paused on the failure path too.
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_victory_rogue", true)) {
        // The rogue run has ended: the leave the exit button takes, or the player stays on a paused battle.
        KN_LOG_ERROR(
            "SceneBattleVictoryRogue: no form \"form_battle_victory_rogue\"; back to the rogue screen");
        LeaveForRogue(m_kernel);
        return false;
    }
    if (m_kernel != nullptr) m_kernel->PlaySound("victory.wav");
    // Looked up before FillRogue, which passes the scroller and the repeater on. Any of these is
    // null when the form lacks the element or it has another type.
    m_rewardScroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_reward"));
    m_leftArrow = FindElement("img_arrow_left");
    m_rightArrow = FindElement("img_arrow_right");
    m_rewardItems = FindElement("rpt_get_items");
    // Cleared first, so an entry without a bag shows no reward left from an earlier one.
    m_reward.Clear();
    // Argument 0 must point to an SBag, as the cast checks nothing. The bag is copied because the
    // reveal reads it after this method may have returned.
    if (const auto* bag = static_cast<const SBag*>(BattleScreens::PointerArgument(arguments, 0)))
        m_reward = *bag;
    FitElementToScreen(m_kernel, FindElement("img_back"), BattleScreens::kBackWidth,
                       BattleScreens::kBackHeight);
    SetVisibleOf(m_form, "img_title", BattleScreens::IsEnglish(m_kernel));
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    m_gameMode = battle != nullptr ? battle->GetGameMode() : 0;
    FillRogue(battle);
    // The first effect needs a battle with all its goals done; a missing battle gets the second.
    const std::string effect = battle != nullptr && battle->AreAllGoalsDone() ? "effect_ui13" : "effect_ui30";
    // Must precede PlayTitle, which may run the reveal before it returns. Raised afterwards, the
    // flag would never come down again.
    m_busy = true;
    // The lambda holds a bare pointer to the scene, so it must not run once the scene is
    // destroyed.
    PlayTitle(m_kernel, *this, effect, true, [this](bool faded) {
        ShowBattleReward(m_kernel, m_reward);
        CElement* content = FindElement("gbox_content");
        // Without a fade the content is shown at once, so it becomes visible on both paths.
        if (faded) {
            BattleScreens::FadeIn(content);
        } else if (content != nullptr) {
            content->Show();
        }
        m_busy = false;
    });
    return true;
}

void CSceneBattleVictoryRogue::FillRogue(const CBattleInfo* battle) {
    // A null battle gives a null player, so the return below covers both and the later uses of
    // battle need no check.
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr) return;
    ShowCountryNameAndFlag(m_form, player, false);
    SetRawText(FindElement("lbl_round"), Format("%d", battle->GetCurrentRound()));
    SetRawText(FindElement("lbl_city_count"), Format("%d", player->GetActionCount("CaptureCity")));
    SetRawText(FindElement("lbl_troop_count"), Format("%d", player->GetActionCount("DefeatLegion")));
    if (const CDataSystem* data = DataOf(m_kernel)) {
        const auto& grades = data->GetRogueGradeTable().List;
        // Walks from the last row back and takes the first whose Score the battle reaches, which
        // relies on the list rising by Score. With thresholds 0, 100 and 200, a score of 150
        // passes over 200 and takes 100. If that row's Level is 1, the image is grade 2; if no row
        // fits, the image stays as the form has it.
        for (auto row = grades.rbegin(); row != grades.rend(); ++row) {
            if ((*row)->Score > battle->GetScore()) continue;
            SetImageOf(m_form, "img_grade", Format("ui_battle_result_grade_%d.png", (*row)->Level + 1));
            break;
        }
    }
    SetRawText(FindElement("lbl_score"), Format("%d", battle->GetScore()));
    FillRewards(m_kernel, FindElement("gbox_reward"), m_reward, m_rewardScroll, m_rewardItems);
    auto* items = dynamic_cast<CRepeater*>(m_rewardItems);
    // Read after FillRewards, which fills the list. With no items the reward border and the
    // buttons keep the form's own margins.
    if (items != nullptr && items->GetItemCount() > 0) {
        if (CElement* border = FindElement("gbox_reward_border"))
            border->SetMargin({0.0f, 460.0f, 0.0f, 0.0f});
        if (CElement* buttons = FindElement("gbox_btns")) buttons->SetMargin({0.0f, 640.0f, 0.0f, 0.0f});
    }
}

void CSceneBattleVictoryRogue::LeaveForRogue(CKernel* kernel) {
    if (kernel == nullptr) return;
    // In this mode the battle ends through its controller. The method returns even without one, so
    // the guide is not cleared and no scene change follows.
    if (kernel->GetBattleEditor() == 2) {
        if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
            controller->ExitBattle(1);
        return;
    }
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem())) guide->ClearGuide();
    const CBattleInfo* battle = BattleScreens::GetBattle(kernel);
    CVarSet arguments;
    // The rogue screen receives the battle's stage id as its first argument, or 0 when there is no
    // battle.
    CVarSet::AddInt(arguments, battle != nullptr ? battle->GetRefStageId() : 0);
    if (ISceneManager* manager = kernel->GetSceneManager()) manager->ChangeScene("SceneRogue", arguments, 1);
}

void CSceneBattleVictoryRogue::OnRestart(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // Ignores presses until the reveal has finished. The cast relies on the handler being
    // registered by this class alone.
    if (static_cast<CSceneBattleVictoryRogue*>(scene)->m_busy) return;
    if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
        controller->RestartBattle();
}

void CSceneBattleVictoryRogue::OnExitRogue(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (static_cast<CSceneBattleVictoryRogue*>(scene)->m_busy) return;
    LeaveForRogue(kernel);
}
