/*
 * Shows the unlock pop-up and holds it open until its light effect has played. OnEntry fills the
 * card for the troop kind, stretches the button over the screen and starts the effect, whose
 * callback schedules the moment m_canClose turns true. The button and OnBack both test that flag
 * before closing. Paths with no data, no effect to load or no scheduler set it without a delay, so
 * the window cannot stay stuck.
 */
#include "troops/CSceneHintNewHead.h"

#include <memory>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopBuilders.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr float kTitleWidth = 400.0f;
constexpr float kFormWidth = 300.0f;
constexpr float kFormHeight = 400.0f;

}  // namespace

bool CSceneHintNewHead::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_ok", [](CKernel*, CElement*, CSceneBase* scene) {
        static_cast<CSceneHintNewHead*>(scene)->CloseWhenAllowed();
    });
    return true;
}

bool CSceneHintNewHead::OnEntry(const IVarSet& arguments) {
    int id = 0;
    // With fewer than two arguments the kind stays 0, which shows the light without a card.
    if (arguments.GetCount() >= 2) {
        m_kind = arguments.GetInt(0);
        id = arguments.GetInt(1);
    }
    if (!LoadForm(kForm, true)) return false;
    const SScreenLayout& screen = m_kernel != nullptr ? m_kernel->GetScreen() : SScreenLayout();
    const float screenWidth = screen.sizeWidth > 0 ? static_cast<float>(screen.sizeWidth) : kDesignWidth;
    const float screenHeight = screen.sizeHeight > 0 ? static_cast<float>(screen.sizeHeight) : 750.0f;
    SetVisibleOf(GetForm(), "gbox_general_head_info", false);
    SetVisibleOf(GetForm(), "gbox_troop_info", false);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // No effect is started on this path, so the flag has to be set here or the window could not be
    // closed.
    if (data == nullptr) {
        m_canClose = true;
        return true;
    }
    if (m_kind == kTroopKind) {
        SetVisibleOf(GetForm(), "gbox_troop_info", true);
        SetTitle("hint_troop");
        if (CElement* plate = FindElement("inner_win_title")) plate->SetWidth(kTitleWidth);
        GetForm()->SetWidth(kFormWidth);
        GetForm()->SetHeight(kFormHeight);
        const auto& troops = data->GetTroopTable().Map;
        if (const auto found = troops.find(id); found != troops.end() && found->second != nullptr) {
            FillTroopCard(FindElement("gbox_troop_info"), found->second, "", 0, 0, nullptr, false);
            SetImageOf(GetForm(), "img_troop_icon", found->second->Icon);
        }
    }
    // A tap anywhere lands on the button: it covers the whole screen.
    if (CElement* button = FindElement("btn_ok")) {
        button->SetWidth(screenWidth);
        button->SetHeight(screenHeight);
        // The offset is relative to the form, so the form's size must be final by now. On a screen
        // 1300 wide with a form 300 wide, x is -(1300 - 300) * 0.5 = -500.
        button->SetX(-(screenWidth - GetForm()->GetWidth()) * 0.5f);
        button->SetY(-(screenHeight - GetForm()->GetHeight()) * 0.5f);
    }
    if (m_kernel != nullptr) m_kernel->PlaySound(kSound);
    // The effect callback and the timer may run after this scene is gone, so they hold an alive
    // handle and look the scene up again instead of keeping a plain pointer to it.
    const CSceneAliveHandle self = GetAliveHandle();
    ISceneManager* manager = GetSceneManager();
    CKernel* kernel = m_kernel;
    const bool loading = ShowSkeletonEffect(
        m_kernel, dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim")), kEffect, "", 0,
        [self, manager, kernel](CSkeletonAnimation* effect) {
            effect->SetAnimation("type1", false);
            effect->Play();
            // Still open: this pop-up, not closing (it may be only queued for opening yet).
            const auto open = [self, manager]() -> CSceneHintNewHead* {
                auto* scene = self.Get<CSceneHintNewHead>();
                if (scene == nullptr || scene->IsClosing() || manager == nullptr) return nullptr;
                return scene;
            };
            if (open() == nullptr) return;
            // Looks the scene up once more when it runs, as the scene may have closed during the
            // delay.
            const auto allow = [open] {
                if (CSceneHintNewHead* scene = open()) scene->m_canClose = true;
            };
            auto* scheduler =
                kernel != nullptr ? dynamic_cast<IScheduler*>(kernel->GetEntity("Scheduler")) : nullptr;
            if (scheduler != nullptr)
                scheduler->ScheduleCallback(GetSkeletonAnimationDuration(effect, kCastAnimation), allow);
            else
                allow();
        });
    // With no load under way there is no callback to wait for, so closing is allowed at once.
    if (!loading) m_canClose = true;
    return true;
}

void CSceneHintNewHead::CloseWhenAllowed() {
    if (!m_canClose) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
}

// Returns false while the light still plays, and the window stays open.
bool CSceneHintNewHead::OnBack(CKernel* /*kernel*/) {
    if (!m_canClose) return false;
    CloseWhenAllowed();
    return true;
}
