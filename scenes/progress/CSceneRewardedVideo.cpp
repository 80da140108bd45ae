/*
 * Shows one row of the ad reward table, using the number of videos already watched as the row
 * index. Pressing the main button asks the ad service for a video; the outcome comes back later as
 * a scene event, which only raises a flag. The next update then runs Refresh, which saves, closes
 * the window at the daily limit or shows the following row. The boxes preview the rewards of
 * single rows by opening the reward window.
 */
#include "progress/CSceneRewardedVideo.h"

#include <algorithm>

#include "CElement.h"
#include "CGuiManager.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/ModeBarBuilders.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CEntityHeadquarters.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "dialogs/CSceneTip.h"
#include "ports/ISceneManager.h"
#include "progress/ProgressTools.h"
#include "progress/RewardGrid.h"
#include "purchase/CEntityRewardedAd.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

}  // namespace

const SAdRewardSetting* CSceneRewardedVideo::RowAt(CKernel* kernel, int index) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index. A row past the end gives null, so callers must check the result.
    if (data == nullptr || index < 0) return nullptr;
    const auto& rows = GetDataTable<SAdRewardTable>(*data).List;
    return static_cast<size_t>(index) < rows.size() ? rows[static_cast<size_t>(index)] : nullptr;
}

const char* CSceneRewardedVideo::TipOf(const SAdRewardSetting& row) {
    return row.Type == kAllRewardsType ? "watch_video_getall_tip" : "watch_video_random_tip";
}

bool CSceneRewardedVideo::Init(CKernel* kernel) {
    m_entity = Progress::EntityOf<CEntityRewardedAd>(kernel, CEntityRewardedAd::kName);
    RegisterGuiEvent(kClick, "btn_ok", [](CKernel*, CElement*, CSceneBase* scene) {
        static_cast<CSceneRewardedVideo*>(scene)->Watch();
    });
    // One handler serves both kinds of box, since the tag set in FillBoxes is the row index in
    // either case.
    const auto box = [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) static_cast<CSceneRewardedVideo*>(scene)->OpenBox(sender->GetTag());
    };
    RegisterGuiEvent(kClick, "btn_box", box);
    RegisterGuiEvent(kClick, "btn_box_last", box);
    RegisterGuiEvent(kClick, "btn_adsetting", [](CKernel*, CElement*, CSceneBase*) {
        if (const auto& privacy = PublicMethod::GetRewardedVideoService().privacy) privacy();
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(kernel, sender);
    });
    // Refresh may close this scene, so it is left to OnUpdate instead of running inside the event.
    // Several events before one update lead to a single refresh.
    SubscribeSceneEvent("SceneEvent_AD", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneRewardedVideo*>(user)->m_refreshPending = true;
    });
    return true;
}

bool CSceneRewardedVideo::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    Refresh();
    return true;
}

void CSceneRewardedVideo::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!m_refreshPending) return;
    // Cleared before the call, so an event raised during Refresh is kept for the next update.
    m_refreshPending = false;
    Refresh();
}

void CSceneRewardedVideo::Save() {
    if (auto* headquarters = Progress::EntityOf<CEntityHeadquarters>(m_kernel, "Headquarters"))
        headquarters->SaveGame();
}

void CSceneRewardedVideo::Refresh() {
    // Saving comes before the early returns, so progress is stored even when this refresh closes
    // the window.
    Save();
    // Without the zero test, 0 watched of 0 would count as finished and close the window at once.
    if (m_entity == nullptr || m_entity->GetDailyLimit() == 0) return;
    const int watched = m_entity->GetViewsUsed();
    if (watched >= m_entity->GetDailyLimit()) {
        if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
        return;
    }
    const SAdRewardSetting* row = RowAt(m_kernel, watched);
    if (row == nullptr) return;
    PublicMethod::SetTextKey(FindElement("lbl_tip"), TipOf(*row));
    PublicMethod::FillRewardList(m_kernel, FindElement("gbox_reward_info"), &row->RewardNums);
    Progress::LayRewardGrid(m_form, kExtraHeight);
    FillBoxes(watched);
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(true);
}

void CSceneRewardedVideo::FillBoxes(int watched) {
    const int limit = m_entity != nullptr ? m_entity->GetDailyLimit() : 0;
    auto* boxes = dynamic_cast<CRepeater*>(FindElement("rpt_boxes"));
    if (boxes != nullptr) {
        // The last video has its own button outside the repeater. With a limit of 5 the repeater
        // holds four boxes tagged 0 to 3 and the last button gets tag 4. A limit of 0 gives no
        // boxes and hides the last button.
        boxes->SetItemCount(std::max(limit - 1, 0), true);
        for (int i = 0; i < boxes->GetItemCount(); ++i) {
            CElement* item = boxes->GetItem(i);
            if (CElement* button = FindChild(item, "btn_box")) button->SetTag(i);
            // Boxes below the watched count are open: after 2 videos, boxes 0 and 1.
            PublicMethod::SetVisibleOf(item, "img_opened", i < watched);
            PublicMethod::SetRawText(FindChild(item, "lbl_box"), PublicMethod::Format("%d", i + 1));
        }
    }
    if (CElement* last = FindElement("btn_box_last")) {
        last->SetTag(limit - 1);
        last->SetVisible(limit > 0);
    }
}

void CSceneRewardedVideo::Watch() {
    const PublicMethod::SRewardedVideoService& ads = PublicMethod::GetRewardedVideoService();
    // An unset isReady callback is treated like an ad that is not loaded. The press then requests
    // a preload, so a later one may succeed, and shows a tip at the touch point.
    if (!ads.isReady || !ads.isReady(kAdUnit)) {
        if (ads.preload) ads.preload(kAdUnit);
        if (CSceneTip* tip = PublicMethod::OpenTipScene(m_kernel)) {
            const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
            tip->ShowTextTip("ad_unready", touch.x, touch.y, true, 1, 0);
        }
        return;
    }
    if (ads.show) ads.show(kAdUnit);
    Save();
}

void CSceneRewardedVideo::OpenBox(int index) {
    const SAdRewardSetting* row = RowAt(m_kernel, index);
    if (row == nullptr) return;
    CVarSet arguments;
    // The cast only satisfies the argument list's non-const pointer; the bag belongs to the table
    // row and the receiving scene just reads it. The stage id and title are left out, so nothing
    // is marked and the title stays.
    CVarSet::AddPointer(arguments, const_cast<SBag*>(&row->RewardNums));
    CVarSet::AddString(arguments, TipOf(*row));
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneRewardInfo", arguments);
}
