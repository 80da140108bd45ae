/*
 * Shows the defeat screen over a paused battle and fades a sepia tint in while it is open. OnEntry
 * pauses the battle, loads the form, lists the reasons for the loss and starts the title effect,
 * whose callback reveals the content through Reveal. OnUpdate then raises the tint frame by frame,
 * and OnExit resumes the battle and switches the effect off. Leaving or retrying goes through the
 * battle controller. The static helpers for buttons and reasons also serve the conquest screen.
 */
#include "battle/CSceneBattleFailure.h"

#include <algorithm>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/GoalBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "controller/CBattleGameController.h"
#include "effects/CEffectSystem.h"
#include "graphics/knGlobalUniforms.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

constexpr const char* kSepiaEffect = "effect_sepia";
constexpr const char* kSepiaUniform = "u_adjust";

// The form is missing: leave as lost rather than sit on a paused battle.
void LeaveWithoutForm(CKernel* kernel, const char* scene, const char* form) {
    KN_LOG_ERROR("%s: no form \"%s\"; the battle is left as lost", scene, form);
    if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
        controller->ExitBattle(0);
}

void AddReasonRow(CKernel* kernel, CRepeater* rows, const char* key) {
    if (CElement* row = rows->AddItems(1)) SetRawText(row->FindElement("lbl_str"), Localise(kernel, key));
}

}  // namespace

// The handlers reach the controller through the kernel at click time and ignore the scene they
// get, so a scene that does not derive from this class can use them too.
void CSceneBattleFailure::BindButtons(CSceneBase& scene) {
    scene.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_close", [](CKernel* kernel, CElement* /*sender*/, CSceneBase* /*scene*/) {
        if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
            controller->ExitBattle(0);
    });
    scene.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_retry", [](CKernel* kernel, CElement* /*sender*/, CSceneBase* /*scene*/) {
        if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
            controller->RestartBattle();
    });
}

void CSceneBattleFailure::FillReasons(CKernel* kernel, CElement* form, const CBattleInfo* battle,
                                      bool withGoals) {
    auto* rows = FindChild<CRepeater>(form, "rpt_goal");
    if (rows == nullptr) return;
    // Old rows go before the battle is checked, so a null battle leaves an empty list, not stale
    // reasons.
    rows->SetItemCount(0, true);
    if (battle == nullptr) return;
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    // At most one branch fills the list, and the round limit wins. At round 20 of 20 only the
    // round row appears, even if the player is beaten as well; at 19 of 20 the player is tested
    // next. A null player faction counts as beaten.
    if (battle->GetCurrentRound() >= battle->GetMaxRound()) {
        AddReasonRow(kernel, rows, "goal_failed_by_round");
    } else if (player == nullptr || player->IsFailed()) {
        AddReasonRow(kernel, rows, "goal_failed_by_player");
    } else if (withGoals) {
        std::vector<CBattleGoalInfo*> goals;
        battle->GetFailureGoals(&goals);
        for (CBattleGoalInfo* goal : goals) {
            // The goal's value is brought up to date before FormatGoalRow reads the goal.
            goal->UpdateCurrentValue();
            // A failure condition met is bad news: the colours swap.
            if (CElement* row = rows->AddItems(1))
                FormatGoalRow(goal, row->FindElement("lbl_str"), BattleScreens::kUnfinishedColour,
                              BattleScreens::kFinishedColour);
        }
    }
}

void CSceneBattleFailure::SetSepiaValue(float value) {
    knGlobalUniforms::GetInstance().Set(kSepiaUniform, knGlobalUniform::kFloat, value);
}

bool CSceneBattleFailure::Init(CKernel* /*kernel*/) {
    BindButtons(*this);
    return true;
}

bool CSceneBattleFailure::OnEntry(const IVarSet& /*arguments*/) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_failure", true)) {
        LeaveWithoutForm(m_kernel, kName, "form_battle_failure");
        return false;
    }
    if (m_kernel != nullptr) m_kernel->PlaySound("defeat.wav");
    FitElementToScreen(m_kernel, FindElement("img_back"), BattleScreens::kBackWidth,
                       BattleScreens::kBackHeight);
    SetVisibleOf(m_form, "img_title", BattleScreens::IsEnglish(m_kernel));
    FillReasons(m_kernel, m_form, BattleScreens::GetBattle(m_kernel), true);
    BattleScreens::AlignLeftWhenNarrow(m_kernel, FindElement("skel_anim_flower"));
    auto done =
        BattleScreens::MakeTitleCallback(m_kernel, GetAliveHandle(), [this](bool faded) { Reveal(faded); });
    auto* title = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim"));
    // When the title effect cannot start, the callback is run by hand; otherwise nothing would
    // reveal "gbox_content".
    if (!ShowSkeletonEffect(m_kernel, title, "effect_ui14", "Style1", 0, done)) done(nullptr);
    if (CEffectSystem* effects = m_kernel != nullptr ? m_kernel->GetEffectSystem() : nullptr)
        effects->SetEffectEnabled(kSepiaEffect, true);
    SetSepiaValue(0.0f);
    // Back to zero for each entry: a value left at 1 would make OnUpdate return at once and the
    // tint would never rise.
    m_sepia = 0.0f;
    return true;
}

void CSceneBattleFailure::Reveal(bool faded) {
    CElement* content = FindElement("gbox_content");
    if (faded) {
        BattleScreens::FadeIn(content);
    } else if (content != nullptr) {
        content->Show();
    }
}

void CSceneBattleFailure::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_form == nullptr || m_sepia >= 1.0f) return;
    // The tint grows by dt and stops at exactly 1: steps of 0.4 give 0.4, 0.8, then 1.0 instead of
    // 1.2. From then on the early return spares the uniform.
    m_sepia = std::min(m_sepia + dt, 1.0f);
    SetSepiaValue(m_sepia);
}

void CSceneBattleFailure::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
    if (CEffectSystem* effects = m_kernel != nullptr ? m_kernel->GetEffectSystem() : nullptr)
        effects->SetEffectEnabled(kSepiaEffect, false);
}
