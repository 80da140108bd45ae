/*
 * Lets the player edit the settings of automatic play on a working copy and hands them over on
 * confirmation. OnEntry pauses the battle and copies the plans and attack level from the AI
 * entity, and the diplomacy plan from the kernel's settings. Switches, slider and tabs then change
 * only the members and their display. OnOk writes the members back, closes the screen and raises
 * the start event, while OnExit resumes the battle however the screen was left. Leaving without OK
 * therefore changes neither the AI nor the stored plan.
 */
#include "battle/CSceneBattleAutoOption.h"

#include <cmath>
#include <string>

#include "CElement.h"
#include "CEntityAI.h"
#include "CKernel.h"
#include "SceneEvent.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "controller/CBattleGameController.h"
#include "defs/SSkeletonSetting.h"
#include "model/CBattleInfo.h"
#include "spine/SkeletonDrawable.h"
#include "widgets/CLabel.h"
#include "widgets/CProgressBar.h"
#include "widgets/CSkeletonAnimation.h"
#include "widgets/CSlider.h"

using namespace PublicMethod;

namespace {

// Both numbers go to CreateAction, whose results are cast unchecked to CUIMove and CUICallFunc in
// ShowSwitch; number and cast belong together.
constexpr int kMoveAction = 2;
constexpr int kSequenceCall = 36;
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 2;
constexpr int kDiplomacyPlans = 3;
constexpr int kSliderEvent = 7;
constexpr uint32_t kTabSelected = 0xfffdfdfdu;
constexpr uint32_t kTabOther = 0xff0f0e11u;

}  // namespace

// ---- Auto-battle options ----

bool CSceneBattleAutoOption::Init(CKernel* kernel) {
    auto* controller = BattleScreens::GetGameController(kernel);
    // Stays null without a controller or when its driver is of another type. The screen still
    // opens then, but neither reads nor writes AI plans.
    m_ai = controller != nullptr ? dynamic_cast<CEntityAI*>(controller->GetAIDriver()) : nullptr;
    for (int i = 0; i < kPlanCount; ++i) {
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended. The number is also the position in m_plans.
        RegisterGuiEvent(SGuiEventRecord::kEventClick, kSwitchButtons[i],
                         [i](CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
                             static_cast<CSceneBattleAutoOption*>(scene)->Toggle(i);
                         });
    }
    for (int plan = 0; plan < kDiplomacyPlans; ++plan) {
        RegisterGuiEvent(SGuiEventRecord::kEventClick, Format("btn_diplomacy_plan_%d", plan),
                         [plan](CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
                             auto* self = static_cast<CSceneBattleAutoOption*>(scene);
                             self->m_diplomacyPlan = plan;
                             self->ShowDiplomacyPlan();
                         });
    }
    RegisterGuiEvent(kSliderEvent, "sld_attack",
                     [](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
                         // The slider only updates the member and mirrors it in the bar. The AI
                         // learns the level in OnOk.
                         auto* self = static_cast<CSceneBattleAutoOption*>(scene);
                         if (const auto* slider = dynamic_cast<CSlider*>(sender))
                             self->m_attackLevel = slider->GetValue();
                         if (auto* bar = dynamic_cast<CProgressBar*>(self->FindElement("prog_attack")))
                             bar->SetValue(self->m_attackLevel);
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneBattleAutoOption::OnOk);
    return true;
}

bool CSceneBattleAutoOption::OnEntry(const IVarSet& /*arguments*/) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_auto_option", true)) return false;
    if (m_ai != nullptr) {
        // Copied rather than referenced, so toggling a switch leaves the AI's own plans as they
        // are until OK.
        for (int i = 0; i < kPlanCount; ++i) m_plans[i] = m_ai->GetAutoPlans()[i];
        m_attackLevel = m_ai->GetAttackLevel();
        // Not animated: on opening, the knobs should stand in place at once instead of sliding
        // there.
        for (int i = 0; i < kPlanCount; ++i) ShowSwitch(i, false);
        if (auto* slider = dynamic_cast<CSlider*>(FindElement("sld_attack"))) slider->SetValue(m_attackLevel);
        if (auto* bar = dynamic_cast<CProgressBar*>(FindElement("prog_attack"))) bar->SetValue(m_attackLevel);
    }
    const int stored = m_kernel != nullptr ? m_kernel->GetSettings().GetInt("DiplomacyPlan") : 0;
    // A stored value outside 0 to 2, such as 3 or -1, falls back to plan 0, so one tab is always
    // the chosen one.
    m_diplomacyPlan = stored >= 0 && stored < kDiplomacyPlans ? stored : 0;
    ShowDiplomacyPlan();
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    // Domain 1 hides the last two of the four switches. Their values stay in m_plans as loaded and
    // are still handed over on OK.
    if (battle != nullptr && battle->GetDomain() == 1) {
        SetVisibleOf(m_form, "gbox_res_plan_policy", false);
        SetVisibleOf(m_form, "gbox_res_plan_province_buff", false);
        if (CElement* buttons = FindElement("gbox_res_plan_btns")) buttons->SetWidth(150.0f);
    }
    return true;
}

// Displays m_plans[index] without changing it, so callers set the value first. Without animation,
// or when the knob or action manager is missing, position and text change at once; otherwise the
// knob slides and the text follows.
void CSceneBattleAutoOption::ShowSwitch(int index, bool animate) {
    CElement* button = FindElement(kSwitchButtons[index]);
    CElement* knob = button != nullptr ? button->FindElement("img_switch") : nullptr;
    CElement* state = button != nullptr ? button->FindElement("lbl_switch_state") : nullptr;
    const bool on = m_plans[index] != 0;
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (!animate || knob == nullptr || actions == nullptr) {
        if (knob != nullptr) knob->SetHAlign(on ? kAlignRight : kAlignLeft);
        SetTextKey(state, on ? "on" : "off");
        return;
    }
    // The knob's travel: a button 60 wide with a knob of 24 leaves 36, the x of the "on" end. Off
    // is x 0.
    const float track = button->GetWidth() - knob->GetWidth();
    // Both targets are offsets from the left edge, so a right-aligned knob has to be switched to
    // left alignment before it moves.
    knob->SetHAlign(kAlignLeft);
    auto* move = static_cast<CUIMove*>(actions->CreateAction(kMoveAction));
    move->Prepare(kSwitchTime);
    move->fromX = knob->GetX();
    move->fromY = knob->GetY();
    move->toX = on ? track : 0.0f;
    move->toY = knob->GetY();
    move->deltaX = move->toX - move->fromX;
    move->lockY = true;
    auto* done = static_cast<CUICallFunc*>(actions->CreateAction(kSequenceCall));
    const bool shown = on;
    // The text changes only when the slide has finished, because this call comes after the move in
    // the sequence. The state is captured as it is now.
    done->callback = [state, shown] { SetTextKey(state, shown ? "on" : "off"); };
    CVarSet list;
    CVarSet::AddPointer(list, move);
    CVarSet::AddPointer(list, done);
    // A quick second tap would otherwise leave two slides pulling at the same knob.
    actions->StopActionsOf(knob);
    if (CUISequence* sequence = actions->CreateSequence(list)) sequence->Run(knob);
}

void CSceneBattleAutoOption::Toggle(int index) {
    if (index < 0 || index >= kPlanCount) return;
    // Flipped before sound and display, since both follow the new value: switching on plays
    // sfx_switch1.wav, switching off sfx_switch2.wav.
    m_plans[index] = m_plans[index] != 0 ? 0 : 1;
    if (m_kernel != nullptr) m_kernel->PlaySound(m_plans[index] != 0 ? "sfx_switch1.wav" : "sfx_switch2.wav");
    ShowSwitch(index, true);
}

// Redraws all three tabs on each call, so the previously chosen one loses its mark without being
// remembered.
void CSceneBattleAutoOption::ShowDiplomacyPlan() {
    for (int plan = 0; plan < kDiplomacyPlans; ++plan) {
        CElement* tab = FindElement(Format("btn_diplomacy_plan_%d", plan));
        if (tab == nullptr) continue;
        const bool chosen = plan == m_diplomacyPlan;
        SetImageOf(tab, "img_check", chosen ? "ui_bg_tab_1_sel.png" : "ui_bg_tab_1.png");
        if (CElement* label = tab->FindElement("lbl_str")) label->SetColor(chosen ? kTabSelected : kTabOther);
    }
}

void CSceneBattleAutoOption::OnOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = static_cast<CSceneBattleAutoOption*>(scene);
    if (self->m_ai != nullptr) {
        // The plans must be stored before ApplyAutoPlans, which takes no arguments and works from
        // what the AI holds.
        self->m_ai->SetAutoPlans(self->m_plans, self->m_attackLevel);
        self->m_ai->ApplyAutoPlans();
    }
    // Saved even without an AI entity, because the diplomacy plan lives outside it.
    SaveDiplomacyPlan(kernel, self->m_diplomacyPlan);
    BattleScreens::CloseSelf(kernel, self->m_name);
    RaiseSceneEvent("SceneEvent_StartAuto", nullptr);
}

// The counterpart of the pause in OnEntry; without it the battle would stay paused after the
// screen closes.
void CSceneBattleAutoOption::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
}
