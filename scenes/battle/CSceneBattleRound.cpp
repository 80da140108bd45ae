/*
 * Shows the state of the battle in a notice and keeps the battle paused until it closes. OnEntry
 * fills country and income first, then lets the game mode choose title, rounds and goals, and last
 * fits the form's height to its content. The notice closes through its button or through the timer
 * in OnUpdate. IsAutoCloseRunning decides whether that timer counts, and the conquest notice uses
 * the same test, so a change there affects both scenes.
 */
#include "battle/CSceneBattleRound.h"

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

// ---- Round notice ----

bool CSceneBattleRound::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", [](CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
        BattleScreens::CloseSelf(kernel, scene->GetName());
    });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_challenge_item", [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
        BattleScreens::ShowChallengeTip(kernel, sender);
    });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_conquest_victory_tips",
                     [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
                         OnConquestVictoryTipsTouched(kernel, sender);
                     });
    return true;
}

bool CSceneBattleRound::OnEntry(const IVarSet& /*arguments*/) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_round", true)) return false;
    SetVisibleOf(m_form, "btn_conquest_victory_tips", false);
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    // Without a battle the notice still opens, showing the layout's own content.
    if (battle == nullptr) return true;
    if (const CBattleFactionInfo* player = battle->GetPlayerFaction()) {
        ShowCountryNameAndFlag(m_form, player, false);
        if (auto* incomes = FindChild<CRepeater>(m_form, "repeater_incomes")) {
            // Emptied first, so that exactly the three incomes below are listed, in the order
            // coin, food, tech.
            incomes->SetItemCount(0, true);
            const struct {
                const char* icon;
                int value;
            } rows[] = {{"ui_ico_coin.png", player->GetIncomeCoin(true)},
                        {"ui_ico_food.png", player->GetIncomeFood(true)},
                        {"ui_ico_tech.png", player->GetIncomeTech(true)}};
            for (const auto& row : rows) {
                CElement* item = incomes->AddItems(1);
                if (item == nullptr) continue;
                SetImageOf(item, "img_item_icon", row.icon);
                SetRawText(item->FindElement("lbl_item_value"), FormatInt(row.value, false));
            }
        }
    }
    SetVisibleOf(m_form, "gbox_general_num", false);
    SetVisibleOf(m_form, "lbl_conquest_year", false);
    // The number is written whatever the mode is; the switch below decides whether the box around
    // it is shown.
    BattleScreens::ShowGeneralCount(FindElement("lbl_generals"), *battle);
    const EGameMode mode = battle->GetMode();
    switch (mode) {
        case EGameMode::kChallenge:
        case EGameMode::kRogue:
        case EGameMode::kArena:
        case EGameMode::kFamily: {
            ShowCampaignGroup(*this);
            // The base stage supplies the title when there is one. For stage 1203, base 1200 gives
            // "stage_name_1200" and base 0 falls back to "stage_name_1203".
            const int base = GetStageBaseId(m_kernel, battle->GetRefStageId());
            SetTitle(Format("stage_name_%d", base < 1 ? battle->GetRefStageId() : base));
            ShowRounds(*this, *battle);
            SetVisibleOf(m_form, "gbox_general_num", true);
            FillCampaignGoals(m_kernel, *this, *battle);
            break;
        }
        case EGameMode::kConquest:
            // The overview call does the filling for a conquest; the campaign group, rounds and
            // goals of the other cases are not used.
            BattleScreens::FillConquestOverview(m_kernel, *this, *battle);
            break;
        default:
            // Campaign and expedition end up here. The title is set only for a stage found in the
            // table, while rounds and goals are filled either way.
            ShowCampaignGroup(*this);
            if (FindStage(m_kernel, battle->GetRefStageId()) != nullptr)
                SetStageNameTitle(m_kernel, battle->GetRefStageId(), this);
            ShowRounds(*this, *battle);
            SetVisibleOf(m_form, "gbox_general_num", true);
            FillCampaignGoals(m_kernel, *this, *battle);
            break;
    }
    SetInvasionStageTitle(m_kernel, battle, this);
    // The bottom group and the height must change together: without the group the form is 55 units
    // lower, 603 instead of 658.
    const bool bottom = battle->IsAssetVisible();
    SetVisibleOf(m_form, "group_bottom", bottom);
    m_form->SetHeight(bottom ? kHeightWithBottom : kHeightWithoutBottom);
    return true;
}

bool CSceneBattleRound::IsAutoCloseRunning(CKernel* kernel) {
    const CBattleGameController* controller = BattleScreens::GetGameController(kernel);
    const CBattleInfo* battle = controller != nullptr ? controller->GetBattle() : nullptr;
    // A missing controller, battle or acting faction stops the clock. Past this line the
    // controller is known to exist, since the battle came from it.
    if (battle == nullptr || battle->GetCurrentFaction() == nullptr) return false;
    return controller->IsAutoMode() || controller->IsComputerFaction(battle->GetCurrentFaction());
}

void CSceneBattleRound::OnUpdate(CKernel* kernel, float dt) {
    if (m_closeTimer < 0.0f || !IsAutoCloseRunning(kernel)) return;
    m_closeTimer += dt;
    // The limit itself does not close yet. With steps of 0.5 s the timer reads 0.5, 1.0 and 1.5,
    // and the close comes on the fourth step, at 2.0.
    if (m_closeTimer <= kAutoCloseTime) return;
    // Set before the close is asked for, so that later updates return at the first test and do not
    // ask again.
    m_closeTimer = -1.0f;
    BattleScreens::CloseSelf(kernel, m_name);
}

void CSceneBattleRound::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
}
