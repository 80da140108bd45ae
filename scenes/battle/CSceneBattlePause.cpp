/*
 * Builds the pause menu for the current game mode and turns its buttons into questions or scene
 * changes. OnEntry pauses the battle, hides the optional parts and lets the mode bring back those
 * it needs; OnExit resumes the battle. Restart, and leaving in modes other than rogue, go through
 * a message box whose id says what was asked. OnBoxConfirmed reads that id back from the settings
 * and acts on the controller, so a new question needs both its own id and a case there.
 */
#include "battle/CSceneBattlePause.h"

#include "CElement.h"
#include "CKernel.h"
#include "anim/CGuideSystem.h"
#include "battle/BattleOverview.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GoalBuilders.h"
#include "builders/StageTextBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/StageTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;
using BattleScreens::FillCampaignGoals;
using BattleScreens::FindStage;
using BattleScreens::ShowCampaignGroup;
using BattleScreens::ShowRounds;

// ---- Pause menu ----

bool CSceneBattlePause::IsRestartLocked(CKernel* kernel) {
    // With no controller the answer is false, so the button stays enabled.
    const CBattleGameController* controller = BattleScreens::GetGameController(kernel);
    return controller != nullptr && controller->IsReplay();
}

bool CSceneBattlePause::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_restart", &CSceneBattlePause::OnRestart);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_config", [](CKernel* kernel, CElement* /*sender*/, CSceneBase* /*scene*/) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1);
        if (ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr)
            manager->OpenScene("SceneOption", arguments);
    });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_exit", &CSceneBattlePause::OnExitBattle);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_resume", [](CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
        if (scene != nullptr) scene->OnBack(kernel);
    });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_success", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_challenge_item", [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
        BattleScreens::ShowChallengeTip(kernel, sender);
    });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_conquest_victory_tips",
                     [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
                         OnConquestVictoryTipsTouched(kernel, sender);
                     });
    // Confirmed message boxes arrive here as one event for all questions; the handler tells them
    // apart by box id.
    RegisterGuiEvent(15, FormatInt(10000, false), &CSceneBattlePause::OnBoxConfirmed);
    return true;
}

bool CSceneBattlePause::OnEntry(const IVarSet& /*arguments*/) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_pause", true)) return false;
    // Hidden before the battle is looked up, so that a menu opened without a battle does not show
    // them either.
    SetVisibleOf(m_form, "btn_success", false);
    SetVisibleOf(m_form, "btn_conquest_victory_tips", false);
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    if (battle == nullptr) return true;
    if (battle->GetPlayerFaction() != nullptr)
        ShowCountryNameAndFlag(m_form, battle->GetPlayerFaction(), false);
    // Both start hidden. The modes that count generals show the box again below, so a mode that
    // does not mention it leaves it out.
    SetVisibleOf(m_form, "gbox_general_num", false);
    SetVisibleOf(m_form, "lbl_conquest_year", false);
    const EGameMode mode = battle->GetMode();
    const SStageSetting* stage = FindStage(m_kernel, battle->GetRefStageId());
    switch (mode) {
        case EGameMode::kCampaign: {
            ShowCampaignGroup(*this);
            if (stage != nullptr) {
                // Variants of a stage share the title of their base stage; a base below 1 means
                // the stage has none. With stage 1203, base 1200 gives "stage_name_1200", while
                // base 0 gives "stage_name_1203".
                const int base = GetStageBaseId(m_kernel, battle->GetRefStageId());
                SetTitle(Format("stage_name_%d", base < 1 ? battle->GetRefStageId() : base));
            }
            ShowRounds(*this, *battle);
            SetVisibleOf(m_form, "gbox_general_num", true);
            BattleScreens::ShowGeneralCount(FindElement("lbl_generals"), *battle);
            FillCampaignGoals(m_kernel, *this, *battle);
            break;
        }
        case EGameMode::kConquest:
            BattleScreens::FillConquestOverview(m_kernel, *this, *battle);
            break;
        case EGameMode::kExpedition:
            // An expedition is left by retreating, so the button says so. This case shows no
            // general count and sets no stage title of its own.
            SetTextKey(FindElement("btn_exit"), "retreat");
            ShowCampaignGroup(*this);
            ShowRounds(*this, *battle);
            FillCampaignGoals(m_kernel, *this, *battle);
            break;
        case EGameMode::kChallenge:
        case EGameMode::kRogue:
        case EGameMode::kArena:
        case EGameMode::kFamily:
            ShowCampaignGroup(*this);
            if (stage != nullptr)
                SetTitle(Format("stage_name_%d", stage->BaseId < 1 ? stage->Id : stage->BaseId));
            ShowRounds(*this, *battle);
            SetVisibleOf(m_form, "gbox_general_num", true);
            BattleScreens::ShowGeneralCount(FindElement("lbl_generals"), *battle);
            // A rogue run is ended rather than restarted: the same button gets the "game_over"
            // text, and OnRestart asks the matching question for this mode. In a replay the button
            // is disabled.
            if (mode == EGameMode::kRogue) {
                if (CElement* restart = FindElement("btn_restart")) {
                    SetTextKey(restart, "game_over");
                    restart->SetEnable(!IsRestartLocked(m_kernel));
                }
            }
            if (mode == EGameMode::kArena) SetTextKey(FindElement("btn_exit"), "game_over");
            FillCampaignGoals(m_kernel, *this, *battle);
            break;
        default:
            break;
    }
    // Comes after the switch, so a title set by this call replaces the one chosen by mode.
    SetInvasionStageTitle(m_kernel, battle, this);
    return true;
}

void CSceneBattlePause::OnRestart(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // Uses the same box id and text as leaving the arena, so the confirmed answer ends the battle
    // instead of restarting it.
    if (BattleScreens::GetGameMode(kernel) == EGameMode::kRogue) {
        ShowMessageBox(scene, kEndBox, "remind", "arena_exit_tips", false, true);
    } else {
        ShowMessageBox(scene, kRestartBox, "remind", "restart_desc", false, true);
    }
}

void CSceneBattlePause::OnExitBattle(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    CBattleGameController* controller = BattleScreens::GetGameController(kernel);
    const CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    if (battle == nullptr) return;
    switch (battle->GetMode()) {
        case EGameMode::kRogue: {
            // Rogue leaves at once, without a question. The guide is cleared before the scene
            // changes, and the stage id goes along as the first argument of "SceneRogue".
            if (auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem())) guide->ClearGuide();
            CVarSet arguments;
            CVarSet::AddInt(arguments, battle->GetRefStageId());
            if (ISceneManager* manager = kernel->GetSceneManager())
                manager->ChangeScene("SceneRogue", arguments, 1);
            break;
        }
        case EGameMode::kArena:
            ShowMessageBox(scene, kEndBox, "remind", "arena_exit_tips", false, true);
            break;
        default:
            // Campaign, conquest, expedition, challenge and family battles all come here and share
            // the leave question.
            ShowMessageBox(scene, kLeaveBox, "remind", "battle_leave_confirm", false, true);
            break;
    }
}

void CSceneBattlePause::OnBoxConfirmed(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (kernel == nullptr) return;
    CBattleGameController* controller = BattleScreens::GetGameController(kernel);
    // The id in the settings is the link between the question and its answer. An id other than the
    // three below is ignored.
    switch (kernel->GetSettings().GetInt("MsgBoxId")) {
        case kRestartBox:
            if (controller != nullptr) controller->RestartBattle();
            break;
        case kEndBox:
            // The menu is closed by name before the controller ends the battle. The leave case
            // passes 0 instead of 1 and does not close the menu itself.
            BattleScreens::CloseSelf(kernel, scene->GetName());
            if (controller != nullptr) controller->ExitBattle(1);
            break;
        case kLeaveBox:
            if (controller != nullptr) controller->ExitBattle(0);
            break;
        default:
            break;
    }
}

void CSceneBattlePause::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
}
