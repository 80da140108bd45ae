/*
 * Runs the end screen of a rogue battle. OnEntry pauses the battle, loads the form, takes the
 * reward, fills the counts, grade, score and reward box, and then starts the title effect, whose
 * callback reveals the content. The exit button and a form that fails to load both leave through
 * LeaveForRogue, so the rogue screen gets its stage argument either way.
 */
#include "battle/CSceneBattleVictoryRogue.h"

#include "CElement.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/RewardBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/ExpeditionTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

const CDataSystem* DataOf(CKernel* kernel) { return kernel != nullptr ? kernel->GetDataSystem() : nullptr; }

}  // namespace

// ---- Rogue ----

bool CSceneBattleVictoryRogue::Init(CKernel* /*kernel*/) {
    RegisterTipEvents();
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_restart", &CSceneBattleVictory::OnRestart);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_exit", &CSceneBattleVictoryRogue::OnExitRogue);
    return true;
}

bool CSceneBattleVictoryRogue::OnEntry(const IVarSet& arguments) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_victory_rogue", true)) {
        // The rogue run has ended: the leave the exit button takes, or the player stays on a paused battle.
        KN_LOG_ERROR(
            "SceneBattleVictoryRogue: no form \"form_battle_victory_rogue\"; back to the rogue screen");
        LeaveForRogue(m_kernel);
        return false;
    }
    TakeReward(arguments);
    SetVisibleOf(m_form, "img_title", BattleScreens::IsEnglish(m_kernel));
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    // Without a battle the mode falls back to campaign, and FillRogue below returns before
    // touching a label.
    m_gameMode = battle != nullptr ? battle->GetMode() : EGameMode::kCampaign;
    FillRogue(battle);
    // The && binds tighter than the ?:, so a missing battle counts as goals not done and picks
    // "effect_ui30".
    const std::string effect = battle != nullptr && battle->AreAllGoalsDone() ? "effect_ui13" : "effect_ui30";
    PlayTitle(effect, true, [this](bool faded) { RevealContent(faded, false); });
    return true;
}

void CSceneBattleVictoryRogue::FillRogue(const CBattleInfo* battle) {
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (player == nullptr) return;
    ShowCountryNameAndFlag(m_form, player, false);
    SetRawText(FindElement("lbl_round"), Format("%d", battle->GetCurrentRound()));
    SetRawText(FindElement("lbl_city_count"), Format("%d", player->GetActionCount("CaptureCity")));
    SetRawText(FindElement("lbl_troop_count"), Format("%d", player->GetActionCount("DefeatLegion")));
    if (const CDataSystem* data = DataOf(m_kernel)) {
        const auto& grades = GetDataTable<SRogueGradeTable>(*data).List;
        // Walks the grades from the last row to the first and stops at the first one the score
        // reaches, so the table must be sorted by rising Score. With rows at 0, 100 and 200 and a
        // score of 150, the 200 row is skipped and the 100 row wins; if its Level is 1, the image
        // is "ui_battle_result_grade_2.png". A score below every row leaves the form's own image.
        for (auto row = grades.rbegin(); row != grades.rend(); ++row) {
            if ((*row)->Score > battle->GetScore()) continue;
            SetImageOf(m_form, "img_grade", Format("ui_battle_result_grade_%d.png", (*row)->Level + 1));
            break;
        }
    }
    SetRawText(FindElement("lbl_score"), Format("%d", battle->GetScore()));
    FillRewardBox(FindElement("gbox_reward"));
    auto* items = dynamic_cast<CRepeater*>(m_rewardItems);
    // The count is read after FillRewardBox has run; with no reward items the border and buttons
    // keep the margins of the form.
    if (items != nullptr && items->GetItemCount() > 0) {
        if (CElement* border = FindElement("gbox_reward_border"))
            border->SetMargin({0.0f, 460.0f, 0.0f, 0.0f});
        if (CElement* buttons = FindElement("gbox_btns")) buttons->SetMargin({0.0f, 640.0f, 0.0f, 0.0f});
    }
}

void CSceneBattleVictoryRogue::LeaveForRogue(CKernel* kernel) {
    const CBattleInfo* battle = BattleScreens::GetBattle(kernel);
    CVarSet arguments;
    // Stage id 0 stands for no battle; the argument is added in both cases, so the scene can count
    // on its position.
    CVarSet::AddInt(arguments, battle != nullptr ? battle->GetRefStageId() : 0);
    LeaveForScene(kernel, "SceneRogue", arguments);
}

void CSceneBattleVictoryRogue::OnExitRogue(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The cast is unchecked: this handler must be registered only for this scene class. Clicks
    // while the scene is busy are dropped, not queued.
    if (static_cast<CSceneBattleVictoryRogue*>(scene)->m_busy) return;
    LeaveForRogue(kernel);
}
