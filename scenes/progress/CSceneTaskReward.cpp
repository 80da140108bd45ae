/*
 * Fills and sizes the reward pop-up from its opening arguments. Init binds clicks on items and
 * general heads to the shared tip helpers. OnEntry loads the form first, since the later steps
 * look up elements in it, then copies the pairs into a list, has the cards built from that list
 * and sizes the window by the resulting card count.
 */
#include "progress/CSceneTaskReward.h"

#include <string>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/RewardBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TipBuilders.h"
#include "progress/RewardGrid.h"
#include "util/CVarSet.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

}  // namespace

bool CSceneTaskReward::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(kernel, sender);
    });
    return true;
}

bool CSceneTaskReward::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    const int count = arguments.GetCount();
    if (count > 0 && arguments.GetType(0) == IVarSet::kTypeString) {
        const char* title = arguments.GetString(0);
        // A title and whole pairs after it: an odd count.
        if (title != nullptr && title[0] != '\0' && count % 2 == 1) SetTitle(title);
    }
    if (m_kernel != nullptr) m_kernel->PlaySound(kSound);
    CVarSet pairs;
    // Five arguments give the pairs at 1-2 and 3-4; with four, the last one has no partner and is
    // dropped. The first pair that is not two ints ends the list, and the pairs before it are
    // kept.
    for (int i = 1; i + 1 < count; i += 2) {
        if (arguments.GetType(i) != IVarSet::kTypeInt || arguments.GetType(i + 1) != IVarSet::kTypeInt) break;
        CVarSet::AddInt(pairs, arguments.GetInt(i));
        CVarSet::AddInt(pairs, arguments.GetInt(i + 1));
    }
    PublicMethod::FillRewardListFromPairs(m_kernel, FindElement("gbox_reward_info"), &pairs);
    // Must follow the fill, because the grid is measured by the cards the list holds now.
    Progress::LayRewardGrid(m_form, kExtraHeight);
    PublicMethod::ShowSkeletonEffect(m_kernel, dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim")),
                                     kEffect, "default", 0, [](CSkeletonAnimation* effect) {
                                         effect->SetAnimation("default", false);
                                         effect->Play();
                                     });
    PlayOpenAnimation();
    return true;
}
