/*
 * Shows the daily rewards of the owned privileges and lets one button collect them, wait or lead
 * to the purchase page. Fill builds the cards and sets the captions that do not change with time,
 * while OnUpdate writes the running countdown. The button's three meanings come from
 * CanClaimPrivilegeRewards: true means collect, false with seconds left means wait, and false with
 * none left leads to the purchase page. OnGet asks again at the tap instead of relying on the
 * caption.
 */
#include "shop/CScenePrivilegeInfo.h"

#include <algorithm>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int64_t kDay = 86400;
constexpr float kTipWidth = 320.0f;

CScenePrivilegeInfo* Self(CSceneBase* scene) { return static_cast<CScenePrivilegeInfo*>(scene); }

}  // namespace

int64_t CScenePrivilegeInfo::Now() const {
    return m_kernel != nullptr ? static_cast<int64_t>(m_kernel->GetCurrentTime()) : 0;
}

bool CScenePrivilegeInfo::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    RegisterGuiEvent(kClick, "btn_get",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnGet(sender); });
    const auto tip = [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    };
    RegisterGuiEvent(kClick, "btn_general_head", tip);
    RegisterGuiEvent(kClick, "btn_get_item", tip);
    RegisterGuiEvent(kClick, "btn_equip", tip);
    return true;
}

bool CScenePrivilegeInfo::Exit(CKernel* /*kernel*/) { return true; }

bool CScenePrivilegeInfo::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    Fill();
    return true;
}

void CScenePrivilegeInfo::OnExit() { UnloadForm(); }

// A scene opened on top may have changed what the player owns, so cards and caption are built
// again.
void CScenePrivilegeInfo::OnChildSceneClosed(const std::string& /*name*/) { Fill(); }

void CScenePrivilegeInfo::Fill() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    CElement* scroll = FindElement("sclv_items");
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (list == nullptr || data == nullptr) return;
    // FillBagRewardGrid appends, so the old cards go first. The width is reset too, because a
    // short list shrinks it below.
    list->SetItemCount(0, true);
    if (scroll != nullptr) scroll->SetWidth(kListWidth);
    // Integer division cuts the time down to the start of its UTC day: 200000 / 86400 is 2, which
    // gives 172800.
    const int64_t today = Now() / kDay * kDay;
    bool owned = false;
    for (const auto& [id, row] : GetDataTable<SPrivilegeTable>(*data).Map) {
        // Privileges without a daily reward (DayExecuteCD of 0 or less) are skipped and do not
        // count as owned here.
        if (m_corps == nullptr || row->DayExecuteCD <= 0 || !m_corps->HasPrivilege(id)) continue;
        owned = true;
        // Remembers where this privilege's cards start, so only they get its mark. With 3 cards
        // present and 2 added, cells 3 and 4 are marked.
        const int first = list->GetItemCount();
        PublicMethod::FillBagRewardGrid(m_kernel, list, &row->RewardNums);
        const int time = m_corps->GetPrivilegeTime(id);
        // The time must be above 0 as well, otherwise an unset time would count as taken when
        // Now() gives 0 and today is 0.
        const bool taken = time > 0 && time >= today;
        for (int i = first; i < list->GetItemCount(); ++i) SetVisibleOf(list->GetItem(i), "img_ok", taken);
    }
    const int count = list->GetItemCount();
    // Fewer than four cards narrow the view to their own width, for example 280 for two cards of
    // 140. The floor of 1 keeps an empty list from getting a width of 0.
    if (scroll != nullptr && count < 4) scroll->SetWidth(std::max(1.0f, count * list->GetItemWidth()));
    SetVisibleOf(m_form, "lbl_none", !owned);
    SetVisibleOf(m_form, "lbl_privilege_desc", owned);
    CElement* caption = FindElement("lbl_get");
    // When privileges are owned but nothing can be claimed, no caption is set here; OnUpdate
    // writes the remaining time instead.
    if (m_corps != nullptr && m_corps->CanClaimPrivilegeRewards(Now(), nullptr))
        SetTextKey(caption, "privilege_get_all");
    else if (!owned)
        SetTextKey(caption, "privilege_goto_purchase");
    if (m_form != nullptr) m_form->DoLayout();
}

void CScenePrivilegeInfo::OnUpdate(CKernel* kernel, float dt) {
    CSceneBase::OnUpdate(kernel, dt);
    if (m_corps == nullptr || m_form == nullptr) return;
    int left = 0;
    CElement* caption = FindElement("lbl_get");
    // CanClaimPrivilegeRewards reports the waiting time through left. If it is still 0, the
    // caption set by Fill stays.
    if (m_corps->CanClaimPrivilegeRewards(Now(), &left))
        SetTextKey(caption, "privilege_get_all");
    else if (left > 0)
        PublicMethod::SetRawText(caption, FormatClock(left));
}

void CScenePrivilegeInfo::OnGet(CElement* sender) {
    if (m_corps == nullptr || m_kernel == nullptr) return;
    int left = 0;
    if (m_corps->CanClaimPrivilegeRewards(Now(), &left)) {
        // Collecting comes first, as it returns the bag to show. The save follows, and Fill then
        // marks the cards as taken.
        const SBag rewards = m_corps->CollectPrivilegeRewards(Now());
        m_corps->ShowBagReward(rewards);
        if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
        Fill();
        return;
    }
    // Nothing to claim and nothing to wait for: the button leads to the purchase page.
    if (left <= 0) {
        PublicMethod::OpenPurchasePage(m_kernel, 0);
        return;
    }
    ISceneManager* manager = GetSceneManager();
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr) return;
    std::string text = PublicMethod::Localise(m_kernel, "privilege_get_all_left_time");
    // The whole time replaces "%s" as one piece: 3725 seconds become "1h2m5s".
    ReplaceAll(text, "%s", Format("%dh%dm%ds", left / 3600, left / 60 % 60, left % 60));
    // The middle of the 1334 by 750 design area, used when no button is given; otherwise the tip
    // sits at the middle of the button's top edge.
    float x = 667.0f;
    float y = 375.0f;
    if (sender != nullptr) {
        const SGuiRect bounds = sender->GetDesignBounds();
        x = bounds.x + bounds.w * 0.5f;
        y = bounds.y;
    }
    tip->ShowNameTip(text, x, y, false, kTipWidth, 0.0f, 0xffffffffu);
}
