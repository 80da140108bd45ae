/*
 * Gives the battle screens null-tolerant access to the running battle and the common steps of
 * their presentation. The battle lookups build on one another: GetBattle, GetGameMode and
 * PauseBattle go through GetGameController, so a missing kernel or controller ends in null, a
 * default or no action. The result screens use MakeTitleCallback, which waits on the kernel's
 * scheduler and checks the scene handle again each time it resumes. The remaining functions fill
 * the condition rows from the stage and the battle.
 */
#include "battle/BattleScreenParts.h"

#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "builders/GoalBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/StageTables.h"
#include "model/CBattleInfo.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CSkeletonAnimation.h"

namespace BattleScreens {

// localtime_r fills the caller's own struct rather than a shared static buffer, and uses the
// device's time zone.
std::tm LocalTime(int seconds) {
    const std::time_t time = seconds;
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

namespace {

// CreateAction is called with this number and its result is cast to CUIFade unchecked, so the
// number and the cast must change together.
constexpr int kFadeAction = 6;
constexpr int kAlignLeft = 0;

}  // namespace

// A battle controller of another type also gives null, because the cast is checked.
CBattleGameController* GetGameController(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                             : nullptr;
}

CBattleInfo* GetBattle(CKernel* kernel) {
    CBattleGameController* controller = GetGameController(kernel);
    return controller != nullptr ? controller->GetBattle() : nullptr;
}

void PauseBattle(CKernel* kernel, bool paused) {
    if (CBattleGameController* controller = GetGameController(kernel)) controller->SetPaused(paused);
}

// Campaign is also the answer without a kernel or battle, so it does not prove that a campaign
// battle is running.
EGameMode GetGameMode(CKernel* kernel) {
    const CBattleInfo* battle = GetBattle(kernel);
    return battle != nullptr ? battle->GetMode() : EGameMode::kCampaign;
}

bool IsEnglish(CKernel* kernel) { return kernel != nullptr && kernel->IsLanguage("en"); }

// A scene that is closing counts as not open although its object still lives, which keeps delayed
// steps from touching a form on its way out.
bool IsSceneOpen(const CSceneAliveHandle& scene) {
    const CSceneBase* open = scene.Get();
    return open != nullptr && !open->IsClosing();
}

void CloseSelf(CKernel* kernel, const std::string& name) {
    if (ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr)
        manager->CloseScene(name);
}

void AlignLeftWhenNarrow(CKernel* kernel, CElement* element) {
    if (kernel == nullptr || element == nullptr) return;
    // The comparison is strict: an element exactly as wide as the design width keeps its
    // alignment.
    if (element->GetWidth() < static_cast<float>(kernel->GetScreen().designWidth))
        element->SetHAlign(kAlignLeft);
}

void FadeIn(CElement* element) {
    if (element == nullptr) return;
    element->Show();
    element->SetAlpha(0.01f);
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (actions == nullptr) return;
    // An earlier action still running on the element would go on changing it beside the new fade.
    actions->StopActionsOf(element);
    auto* fade = static_cast<CUIFade*>(actions->CreateAction(kFadeAction));
    if (fade == nullptr) return;
    fade->Prepare(kFadeTime);
    fade->from = 1;
    fade->to = 255;
    // The delta is the distance from start to end: 255 - 1 = 254. It must follow whenever either
    // end changes.
    fade->delta = 254;
    fade->hideAtZero = true;
    fade->Run(element);
}

bool HasSkeleton(const CSkeletonAnimation* element) {
    const spine::SkeletonDrawable* drawable = element != nullptr ? element->GetDrawable() : nullptr;
    // A file that did not load leaves a drawable whose skeleton has no bones.
    return drawable != nullptr && drawable->getSkeleton() != nullptr &&
           !drawable->getSkeleton()->GetData().bones.empty();
}

// The count is tested before the type, so an index past the end is never looked up. A value of
// another type gives null like a missing one.
const void* PointerArgument(const IVarSet& arguments, int index) {
    if (arguments.GetCount() <= index || arguments.GetType(index) != IVarSet::kTypePointer) return nullptr;
    return arguments.GetPointer(index);
}

// The returned callback owns copies of the handle and the reveal step, so it may outlive the
// caller's. The title is a bare pointer; the delayed steps use it only after the handle says that
// its scene is open.
std::function<void(CSkeletonAnimation*)> MakeTitleCallback(CKernel* kernel, const CSceneAliveHandle& scene,
                                                           RevealStep reveal) {
    return [kernel, scene, reveal = std::move(reveal)](CSkeletonAnimation* title) {
        if (!IsSceneOpen(scene)) return;
        // Without a usable skeleton there is no animation to wait for, so the content is revealed
        // at once with false. A missing scheduler takes the same way.
        if (!HasSkeleton(title)) {
            reveal(false);
            return;
        }
        auto* scheduler = kernel != nullptr ? dynamic_cast<IScheduler*>(kernel->GetScheduler()) : nullptr;
        if (scheduler == nullptr) {
            reveal(false);
            return;
        }
        const float cast = PublicMethod::GetSkeletonAnimationDuration(title, "Cast");
        // The two delays run independently from the same moment. With a "Cast" of 1.2 s the
        // content appears at 0.5 s while "Cast" still plays, and "Wait" starts at 1.2 s. The scene
        // may close in between, so each step tests the handle for itself.
        scheduler->ScheduleCallback(cast, [scene, title] {
            if (IsSceneOpen(scene)) title->SetAnimation("Wait", true);
        });
        scheduler->ScheduleCallback(kRevealDelay, [scene, reveal] {
            if (IsSceneOpen(scene)) reveal(true);
        });
    };
}

// ---- Condition rows ----

const SStageSetting* FindStage(CKernel* kernel, int stageId) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    return data != nullptr ? FindStageById(*data, stageId) : nullptr;
}

// Both groups are set, so the result does not depend on which one the form showed before.
void ShowCampaignGroup(CSceneBase& scene) {
    PublicMethod::SetVisibleOf(scene.GetForm(), "group_condition_campaign", true);
    PublicMethod::SetVisibleOf(scene.GetForm(), "group_condition_conquest", false);
}

// Round 3 of at most 20 reads "3/20".
void ShowRounds(CSceneBase& scene, const CBattleInfo& battle) {
    PublicMethod::SetRawText(scene.FindElement("lbl_round"),
                             PublicMethod::Format("%d/%d", battle.GetCurrentRound(), battle.GetMaxRound()));
}

void FillCampaignGoals(CKernel* kernel, CSceneBase& scene, const CBattleInfo& battle) {
    PublicMethod::FillGoalLists(kernel, scene.GetForm(), scene.FindElement("group_condition_campaign"),
                                &battle);
}

}  // namespace BattleScreens
