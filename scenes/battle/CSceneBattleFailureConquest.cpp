/*
 * Shows the defeat screen of a conquest over a paused battle, with the stage's name above the
 * reasons. It borrows the buttons and the reason rows from CSceneBattleFailure without deriving
 * from it, and it has no sepia tint to update or undo. OnEntry pauses the battle, fills the form
 * and starts the title effect, whose callback reveals the content and then plays the sound. OnExit
 * unloads the form and resumes the battle.
 */
#include "battle/CSceneBattleFailureConquest.h"

#include <algorithm>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "battle/BattleScreenParts.h"
#include "battle/CSceneBattleFailure.h"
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

// The form is missing: leave as lost rather than sit on a paused battle.
void LeaveWithoutForm(CKernel* kernel, const char* scene, const char* form) {
    KN_LOG_ERROR("%s: no form \"%s\"; the battle is left as lost", scene, form);
    if (CBattleGameController* controller = BattleScreens::GetGameController(kernel))
        controller->ExitBattle(0);
}

}  // namespace

// ---- Conquest ----

bool CSceneBattleFailureConquest::Init(CKernel* /*kernel*/) {
    CSceneBattleFailure::BindButtons(*this);
    return true;
}

bool CSceneBattleFailureConquest::OnEntry(const IVarSet& /*arguments*/) {
    BattleScreens::PauseBattle(m_kernel, true);
    if (!LoadForm("form_battle_failure_conquest", true)) {
        LeaveWithoutForm(m_kernel, kName, "form_battle_failure_conquest");
        return false;
    }
    FitElementToScreen(m_kernel, FindElement("img_back"), BattleScreens::kBackWidth,
                       BattleScreens::kBackHeight);
    SetVisibleOf(m_form, "img_title", BattleScreens::IsEnglish(m_kernel));
    const CBattleInfo* battle = BattleScreens::GetBattle(m_kernel);
    if (battle != nullptr)
        SetRawText(FindElement("lbl_conquest_name"),
                   FormatLocal(m_kernel, Format("stage_name_%d", battle->GetRefStageId()), {}));
    // With false the failure goals are left out, so only the round limit or a beaten player gives
    // a row; if neither holds, the list stays empty.
    CSceneBattleFailure::FillReasons(m_kernel, m_form, battle, false);
    BattleScreens::AlignLeftWhenNarrow(m_kernel, FindElement("skel_anim_flower"));
    auto reveal = BattleScreens::MakeTitleCallback(m_kernel, GetAliveHandle(), [this](bool faded) {
        CElement* content = FindElement("gbox_content");
        if (faded) {
            BattleScreens::FadeIn(content);
        } else if (content != nullptr) {
            content->Show();
        }
    });
    // The defeat sound closes the callback, whichever way it went.
    auto done = [kernel = m_kernel, alive = GetAliveHandle(), reveal](CSkeletonAnimation* title) {
        // The callback can run after the screen has closed, so the alive handle is tested before
        // the reveal touches the scene's elements and before the sound plays.
        if (!BattleScreens::IsSceneOpen(alive)) return;
        reveal(title);
        kernel->PlaySound("defeat.wav");
    };
    auto* title = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim"));
    // If the effect does not start, the callback is called directly with a null title, so content
    // and sound still come.
    if (!ShowSkeletonEffect(m_kernel, title, "effect_ui14", "Style1", 0, done)) done(nullptr);
    return true;
}

void CSceneBattleFailureConquest::OnExit() {
    UnloadForm();
    BattleScreens::PauseBattle(m_kernel, false);
}
