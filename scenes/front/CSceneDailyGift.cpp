/*
 * Builds the log-in calendar from the daily reward rows and claims the gift of the current day.
 * FillDays derives the state of each day from the entity's received count and remembers the
 * claimable row; Claim checks that memory against the entity again before it takes the gift.
 * Changes do not redraw at once: they set m_refreshPending, and the next OnUpdate refills the
 * list. RefreshDailyGiftButton is separate from an open calendar: it works on the menu's elements
 * and asks the entity directly.
 */
#include "front/CSceneDailyGift.h"

#include <vector>

#include "CElement.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "daily/CEntityDailyReward.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "front/FrontTools.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IGuideSystem.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace FrontEnd;
using PublicMethod::FindChild;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kClaimedColour = 0xff829098u;
constexpr uint32_t kTodayColour = 0xff0cacefu;
constexpr uint32_t kLaterColour = 0xff7f7f7fu;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr int kMedalType = 1;
constexpr int kGoldType = 2;
constexpr int kTroopType = 4;
constexpr int kGeneralSet = 3;

CEntityDailyReward* Gifts(CKernel* kernel) {
    return EntityOf<CEntityDailyReward>(kernel, CEntityDailyReward::kName);
}

const TRowList<SDailyRewardSetting>* Rows(CKernel* kernel) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    return data != nullptr ? &GetDataTable<SDailyRewardTable>(*data).List : nullptr;
}

// One reward of a day in its cell: an item (medals and gold are items too)
// or a general.
struct SReward {
    // A generalId above 0 marks a general, and the other two fields then stay 0; FillCell decides
    // by generalId alone.
    int itemId = 0;
    int count = 0;
    int generalId = 0;
};

// The day's rewards in the order the calendar shows them.
std::vector<SReward> RewardsOf(const SBag& bag) {
    std::vector<SReward> rewards;
    if (const int medals = bag.GetCounter(kMedalType); medals > 0)
        rewards.push_back({PublicMethod::kMedalItemId, medals, 0});
    if (const int gold = bag.GetCounter(kGoldType); gold > 0)
        rewards.push_back({PublicMethod::kGoldItemId, gold, 0});
    // Unlike medals and gold, this counter's value is used as the item id itself, and the count
    // stays 0.
    if (const int troop = bag.GetCounter(kTroopType); troop > 0) rewards.push_back({troop, 0, 0});
    for (const SIntTriple& item : bag.Items) {
        if (item.Count > 0) rewards.push_back({item.Id, item.Count, 0});
    }
    for (int general : bag.GetIdSet(kGeneralSet)) rewards.push_back({0, 0, general});
    return rewards;
}

void FillCell(CKernel* kernel, CElement* cell, const SReward& reward) {
    // The three boxes share the cell, so they are hidden first and the matching one is shown
    // afterwards.
    for (const char* box : {"gbox_item", "gbox_general", "gbox_troop"}) SetVisibleOf(cell, box, false);
    if (reward.generalId > 0) {
        CElement* card = FindChild(cell, "gbox_general");
        if (card != nullptr) card->SetVisible(true);
        PublicMethod::FillGeneralCardByGeneralId(kernel, card, reward.generalId);
        return;
    }
    PublicMethod::FillRewardItemCellById(kernel, cell, reward.itemId, reward.count);
}

}  // namespace

// The flag is a function-local static, so it outlives the scene: closing and reopening the menu
// does not make the calendar open by itself again.
bool& CSceneDailyGift::OpenedOnce() {
    static bool opened = false;
    return opened;
}

bool CSceneDailyGift::Init(CKernel* kernel) {
    m_entity = Gifts(kernel);
    RegisterGuiEvent(kClick, "btn_day", &CSceneDailyGift::GuiEvent_OnClaimClick);
    RegisterGuiEvent(kClick, "btn_synthesis", &CSceneDailyGift::GuiEvent_OnClaimClick);
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(kernel, sender);
    });
    // The handler only sets the flag, so several events within one frame lead to a single refill.
    SubscribeSceneEvent("SceneEvent_DailyGift", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneDailyGift*>(user)->m_refreshPending = true;
    });
    return true;
}

bool CSceneDailyGift::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneDailyGift::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    RequestServerTime(1);
    // The days are filled at once from what the entity knows now; a later "SceneEvent_DailyGift"
    // brings them up to date.
    FillDays();
    return true;
}

void CSceneDailyGift::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!m_refreshPending) return;
    m_refreshPending = false;
    FillDays();
}

void CSceneDailyGift::OnExit() { UnloadForm(); }

void CSceneDailyGift::FillDays() {
    auto* days = dynamic_cast<CRepeater*>(FindElement("rpt_days"));
    const auto* rows = Rows(m_kernel);
    // Forgotten before the rows are rebuilt, so that m_todayRow cannot point to a row of the
    // previous fill. An early return below thus leaves nothing to claim.
    m_todayRow = nullptr;
    m_todayIndex = -1;
    if (days == nullptr || rows == nullptr) return;
    days->SetItemCount(0, true);
    const int claimed = m_entity != nullptr ? m_entity->GetReceivedNumDays() : 0;
    const bool canClaim = m_entity != nullptr && m_entity->CanClaim();
    const int count = static_cast<int>(rows->size());
    for (int d = 1; d <= count; ++d) {
        const SDailyRewardSetting* gift = (*rows)[static_cast<size_t>(d - 1)];
        if (gift == nullptr) break;
        CElement* row = days->AddItems(1);
        if (row == nullptr) break;
        // Days count from 1, tags and m_todayIndex from 0: day 4 has tag 3.
        row->SetTag(d - 1);
        PublicMethod::SetRawText(FindChild(row, "lbl_day"), PublicMethod::FormatLocal(m_kernel, "days", {d}));
        auto* state = FindChild<CLabel>(row, "lbl_state");
        CElement* first = FindChild(row, "gbox_item1");
        CElement* second = FindChild(row, "gbox_item2");
        // The next day after the received ones is today's only while the entity allows a claim.
        // With 3 received, days 1 to 3 are claimed and day 4 is claimable; once canClaim is false,
        // day 4 looks like the later days.
        const bool today = d == claimed + 1 && canClaim;
        if (d <= claimed) {
            PublicMethod::SetTextKey(state, "dailygift_getted");
            if (state != nullptr) state->SetTextColor(kClaimedColour);
            row->SetEnable(true);
            SetVisibleOf(first, "img_sel", false);
            SetVisibleOf(second, "img_sel", false);
            SetVisibleOf(row, "btn_day", false);
            if (CElement* ok = FindChild(row, "img_ok")) {
                ok->SetVisible(true);
                ok->SetColor(kWhite);
            }
        } else if (today) {
            PublicMethod::SetTextKey(state, "dailygift_can_get");
            if (state != nullptr) state->SetTextColor(kTodayColour);
            row->SetEnable(true);
            m_todayRow = row;
            m_todayIndex = d - 1;
            SetVisibleOf(first, "img_sel", true);
            SetVisibleOf(second, "img_sel", true);
            SetVisibleOf(row, "btn_day", true);
        } else {
            PublicMethod::SetTextKey(state, "dailygift_cannt_get");
            if (state != nullptr) state->SetTextColor(kLaterColour);
            if (first != nullptr) first->SetColorRecursive(kWhite, true);
            if (second != nullptr) second->SetColorRecursive(kWhite, true);
            SetVisibleOf(first, "img_sel", false);
            SetVisibleOf(second, "img_sel", false);
            SetVisibleOf(row, "btn_day", false);
        }
        const std::vector<SReward> rewards = RewardsOf(gift->RewardNums);
        // A day with a single reward hides its second box. With two, the first of RewardsOf goes
        // to the first box and the next to the second.
        SetVisibleOf(row, "gbox_item2", rewards.size() > 1);
        for (size_t i = 0; i < rewards.size(); ++i) FillCell(m_kernel, i == 0 ? first : second, rewards[i]);
    }
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_days"));
        viewer != nullptr && claimed > 2) {
        // Going to the start first makes the distance independent of where an earlier fill left
        // the viewer. With 5 days received the distance is 5 - 2 = 3 item widths, which keeps the
        // last received days in view before the next one.
        viewer->ScrollToStart(0, true);
        const float width = days->GetItemWidth();
        viewer->ScrollBy({static_cast<float>(claimed - 2) * width, 0.0f}, true);
    }
    // The button has three states: enabled while a day is claimable, disabled with the "next" text
    // while days remain, and hidden once the received count reaches the number of rows.
    if (CElement* button = FindElement("btn_synthesis")) {
        const bool can = m_todayRow != nullptr;
        if (can) {
            button->SetVisible(true);
            PublicMethod::SetTextKey(FindChild(button, "lbl_synthesis"), "dailygift_synthesis");
            button->SetEnable(true);
        } else if (claimed < count) {
            button->SetVisible(true);
            PublicMethod::SetTextKey(FindChild(button, "lbl_synthesis"), "dailygift_synthesis_next");
            button->SetEnable(false);
        } else {
            button->SetVisible(false);
        }
    }
}

void CSceneDailyGift::GuiEvent_OnClaimClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    static_cast<CSceneDailyGift*>(scene)->Claim();
}

// Takes the gift only if the screen and the entity still agree, then shows the bag the entity
// filled. The row, the entity's own check and the index must all pass, so a tap on an outdated
// calendar does nothing.
void CSceneDailyGift::Claim() {
    if (m_todayRow == nullptr || m_entity == nullptr || !m_entity->CanClaim()) return;
    // The index of the claimable day equals the number of days received before it: day 4 has index
    // 3 while 3 are received. If the count has moved to 4 since the last fill, the tap is dropped.
    if (m_todayIndex != m_entity->GetReceivedNumDays()) return;
    SBag bag;
    const SDailyRewardSetting* row = m_entity->Claim(&bag);
    if (row == nullptr) return;
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(bag);
    PostSceneAction(m_kernel, 4, "DailyGift", m_entity->GetReceivedNumDays());
    // Clearing the row stops a second tap until the refill. The refill itself waits for OnUpdate,
    // because FillDays would rebuild the very row whose button is being clicked.
    m_todayRow = nullptr;
    m_refreshPending = true;
}

bool CSceneDailyGift::RefreshDailyGiftButton(CKernel* kernel, CSceneBase* menu) {
    auto* manager = dynamic_cast<CSceneManager*>(kernel != nullptr ? kernel->GetSceneManager() : nullptr);
    // Under a modal scene nothing is refreshed and the result is false, even if a gift could be
    // claimed. A caller has to ask again once the modal scene is gone.
    if (manager != nullptr && manager->GetModalScene() != nullptr) return false;
    const CEntityDailyReward* gifts = Gifts(kernel);
    if (gifts == nullptr || !kernel->IsSynchronised()) return false;
    const bool all = gifts->IsAllReceived();
    const bool can = gifts->CanClaim() && !all;
    const CElement* button = menu != nullptr ? menu->FindElement("btn_gift") : nullptr;
    CElement* group = menu != nullptr ? menu->FindElement("group_gift") : nullptr;
    if (button != nullptr && button->IsVisible() && group != nullptr) {
        // The group should be visible exactly when not all gifts are received, so equal values
        // mean it is in the wrong state. Visible with all received (true == true) hides it; hidden
        // with gifts left (false == false) shows it. Otherwise no clip is started, and repeated
        // refreshes do not replay it.
        if (group->IsVisible() == all) {
            // The group's own clips play when it has them; else it shows or hides at once.
            if (!group->PlayAnim(all ? "gift_btn_hide" : "gift_btn_show")) group->SetVisible(!all);
        }
        if (!all) SetVisibleOf(group, "img_gift_dot", can);
    }
    const IGuideSystem* guide = kernel->GetGuideSystem();
    const bool guiding = guide != nullptr && guide->HasTarget();
    // Not over the agreement: the gift waits until it is accepted.
    const bool agreeing = manager != nullptr && manager->FindScene("SceneAgreement") != nullptr;
    if (can && !OpenedOnce() && !guiding && !agreeing && manager != nullptr) {
        // Set before the scene is opened, so a refresh that runs during the opening cannot open it
        // a second time.
        OpenedOnce() = true;
        manager->OpenSceneWithServerTime(kName, CVarSet());
    }
    return can;
}
