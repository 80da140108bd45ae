/*
 * Lists the gifts of one running activity and hands them out or starts their purchase. OnEntry
 * takes the first running activity code, and FillGifts then loads that code's rows into m_gifts
 * and writes each row's index into its button's tag. Take reads the index back and asks GetState
 * again before acting. GetState finds a gift's predecessor by its position in m_gifts, so the list
 * must be loaded before states are asked for. A purchase through the platform ends later, in the
 * recharge reply or in the purchase event, and both refill the list.
 */
#include "shop/CSceneLimitTimeGift.h"

#include <ctime>
#include <string>

#include "CElement.h"
#include "CIAPSystem.h"
#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "daily/CEntityActivity.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "purchase/CEntityPurchase.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kGeneralReward = 3;
constexpr int kCommandEndRecharge = 5;

// The cast is unchecked, so it fits only handlers that this scene registers for itself.
CSceneLimitTimeGift* Self(CSceneBase* scene) { return static_cast<CSceneLimitTimeGift*>(scene); }

// "%04d" year, then month, day, hour and minute as "%02d", in UTC.
std::vector<std::string> DateParts(int64_t time) {
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. A time of 0 gives
    // "1970", "01", "01", "00", "00".
    return {Format("%04d", parts.tm_year + 1900), Format("%02d", parts.tm_mon + 1),
            Format("%02d", parts.tm_mday), Format("%02d", parts.tm_hour), Format("%02d", parts.tm_min)};
}

}  // namespace

bool CSceneLimitTimeGift::Init(CKernel* kernel) {
    // A missing entity, or one of another class, leaves the pointer null; the methods below test
    // for that before use.
    m_activity = kernel != nullptr ? dynamic_cast<CEntityActivity*>(kernel->GetEntity("Activity")) : nullptr;
    m_purchase = kernel != nullptr ? dynamic_cast<CEntityPurchase*>(kernel->GetEntity("Purchase")) : nullptr;
    RegisterGuiEvent(kClick, "btn_get",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnGet(sender); });
    // The sender's tag is the general's id, put there by FillGifts.
    RegisterGuiEvent(kClick, "btn_general_info", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        if (sender == nullptr || kernel == nullptr) return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddInt(arguments, sender->GetTag());
        if (ISceneManager* manager = kernel->GetSceneManager())
            manager->OpenScene("SceneGeneralBattleInfo", arguments);
    });
    RegisterGuiEvent(kClick, "btn_reward_box", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        auto* stage = kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity("Stage")) : nullptr;
        if (sender == nullptr || stage == nullptr) return;
        // The argument carries the address of this local bag, so the opened scene has to read it
        // before the handler returns.
        SBag reward;
        stage->GetStageRewards(sender->GetTag(), -1, 0, reward);
        CVarSet arguments;
        CVarSet::AddPointer(arguments, &reward);
        CVarSet::AddInt(arguments, sender->GetTag());
        if (ISceneManager* manager = kernel->GetSceneManager())
            manager->OpenScene("SceneRewardInfo", arguments);
    });
    const auto tip = [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    };
    RegisterGuiEvent(kClick, "btn_equip", tip);
    RegisterGuiEvent(kClick, "btn_get_item", tip);
    RegisterGuiEvent(kClick, "btn_general_head", tip);
    // A confirmed purchase: the box, then the list again.
    RegisterReplyHandler(kCommandEndRecharge,
                         [](CKernel*, int, const void* body, size_t length, CSceneBase* scene) {
                             PayCenter::EndRechargeRtArgs reply;
                             // A body that does not parse or a code other than kCodeOk changes
                             // nothing: the purchase stays marked as pending and no box appears.
                             if (body == nullptr || !reply.ParseFromArray(body, static_cast<int>(length)) ||
                                 reply.code() != kCodeOk)
                                 return;
                             // Cleared before the refill, so that a purchase event arriving
                             // afterwards does not show the completed box a second time.
                             Self(scene)->m_buyingProduct = 0;
                             ShowMessageBox(scene, 0, "remind", "iap_recharge_completed", true, true);
                             Self(scene)->FillGifts();
                         });
    // The store's confirmations go to the data screen; the credit that
    // follows is heard here.
    SubscribeSceneEvent("SceneEvent_Purchase", [](CKernel*, const char*, void*, void* user) {
        // The user pointer comes back as the scene itself. Without a loaded form there is no list
        // to refill, so the event is passed over.
        auto* self = static_cast<CSceneLimitTimeGift*>(user);
        if (self->GetForm() != nullptr) self->OnPurchaseChanged();
    });
    return true;
}

bool CSceneLimitTimeGift::Exit(CKernel* /*kernel*/) { return true; }

void CSceneLimitTimeGift::OnPurchaseChanged() {
    // The count must have risen above the one noted in Take. With 2 noted, an event that still
    // finds 2 shows nothing, while one that finds 3 shows the box and clears the mark.
    if (m_buyingProduct > 0 && m_purchase != nullptr &&
        m_purchase->GetBoughtCount(m_buyingProduct) > m_buyingCount) {
        m_buyingProduct = 0;
        ShowMessageBox(this, 0, "remind", "iap_recharge_completed", true, true);
    }
    // Runs even when the count has not risen, because another purchase can also change what
    // CheckProduct says about a gift.
    FillGifts();
}

bool CSceneLimitTimeGift::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    std::vector<IActivities::SRecord> running;
    if (m_activity != nullptr) m_activity->CollectActivities(kFirstCode, kLastCode, running);
    // With nothing running m_code keeps its value, 0 in a new scene, and FillGifts then asks for
    // no rows and shows an empty list.
    if (running.empty()) {
        KN_LOG_INFO("Limited-time gifts: no activity of codes %d..%d runs", kFirstCode, kLastCode);
        SetRawText(FindElement("lbl_activity_info"), "");
    } else {
        const IActivities::SRecord& record = running.front();
        m_code = record.code;
        // The text gets ten values: year, month, day, hour and minute of the start, followed by
        // the same five of the end. Their order is what ties them to the places in the text.
        std::vector<std::string> values = DateParts(record.startTime);
        for (std::string& part : DateParts(record.endTime)) values.push_back(std::move(part));
        SetRawText(FindElement("lbl_activity_info"),
                   PublicMethod::FillLocal(m_kernel, "activity_info_tip", values));
    }
    FillGifts();
    return true;
}

void CSceneLimitTimeGift::OnExit() { UnloadForm(); }

// A paid gift or one without a stage has no condition and counts as met. A stage gift needs the
// stage cleared, and counts as unmet when the stage entity is absent.
bool CSceneLimitTimeGift::IsConditionMet(const SLimitTimeGetGiftSetting* gift) const {
    if (gift->PurchaseID > 0 || gift->StageId <= 0) return true;
    const auto* stage =
        m_kernel != nullptr ? dynamic_cast<const CEntityStage*>(m_kernel->GetEntity("Stage")) : nullptr;
    return stage != nullptr && stage->IsStageCleared(gift->StageId);
}

CSceneLimitTimeGift::EState CSceneLimitTimeGift::GetState(const SLimitTimeGetGiftSetting* gift) const {
    // Paid gifts count as taken when CheckProduct returns 0, free ones when the activity has them
    // recorded under this code. Without the entity concerned the gift counts as not taken.
    const auto taken = [this](const SLimitTimeGetGiftSetting* row) {
        if (row->PurchaseID > 0)
            return m_purchase != nullptr && m_purchase->CheckProduct(row->PurchaseID) == 0;
        return m_activity != nullptr && m_activity->IsGiftTaken(m_code, row->Id);
    };
    // Tested before the lock, so a gift already taken stays kStateTaken whatever the state of the
    // one before it.
    if (taken(gift)) return kStateTaken;
    // Starts at 1 because the first gift has no predecessor and so is never locked. With three
    // gifts and just the first taken, the second passes this loop and the third is locked.
    for (std::size_t i = 1; i < m_gifts.size(); ++i) {
        if (m_gifts[i] == gift && !taken(m_gifts[i - 1])) return kStateLocked;
    }
    // kStateOpen therefore means that the chain has reached the gift but its stage is not cleared
    // yet.
    return IsConditionMet(gift) ? kStateCanTake : kStateOpen;
}

void CSceneLimitTimeGift::FillGifts() {
    // Emptied before the early return, so that without data or a list element Take finds no index
    // to accept.
    m_gifts.clear();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_items"));
    if (data == nullptr || list == nullptr) return;
    // Loaded in full before the loop below, since GetState compares a gift with its neighbour in
    // m_gifts.
    if (m_code > 0) data->GetLimitTimeGiftsOfType(m_gifts, m_code);
    list->SetItemCount(static_cast<int>(m_gifts.size()), true);
    for (std::size_t i = 0; i < m_gifts.size(); ++i) {
        const SLimitTimeGetGiftSetting* gift = m_gifts[i];
        CElement* element = list->GetItem(static_cast<int>(i));
        const EState state = GetState(gift);
        // A general of the reward, the reward cards, and the stage to clear.
        const std::set<int>& generals = gift->RewardNums.GetIdSet(kGeneralReward);
        CElement* general = FindChild(element, "gbox_reward_1");
        if (general != nullptr) general->SetVisible(!generals.empty());
        if (!generals.empty()) {
            // The set is ordered, so this is the lowest general id in the reward. The info
            // button's tag gets the same id for its click handler.
            PublicMethod::FillGeneralCardByGeneralId(m_kernel, general, *generals.begin());
            if (CElement* info = FindChild(general, "btn_general_info")) info->SetTag(*generals.begin());
        }
        // Works on a copy: the gift row is shared table data, and the first id set is emptied just
        // for this grid.
        SBag items = gift->RewardNums;
        items.IdSets[0].clear();
        if (auto* cards = FindChild<CRepeater>(element, "rpt_rewards")) {
            // FillBagRewardGrid adds its cells after those already present, so the cards of an
            // earlier fill have to go first.
            cards->SetItemCount(0, true);
            PublicMethod::FillBagRewardGrid(m_kernel, cards, &items);
        }
        CElement* stage = FindChild(element, "gbox_reward_3");
        if (stage != nullptr) stage->SetVisible(gift->StageId > 0);
        if (gift->StageId > 0) {
            PublicMethod::SetTextureOf(FindChild(stage, "img_stage"),
                                       Format("image/chapter/stage_%d.png", gift->StageId));
            // The tag is the stage id that the btn_reward_box handler uses to look up the stage's
            // rewards.
            if (CElement* box = FindChild(stage, "btn_reward_box")) box->SetTag(gift->StageId);
        }
        // The last row gets no arrow, as nothing follows it: with three gifts, rows 0 and 1 show
        // one.
        SetVisibleOf(element, "img_arrow", i + 1 < m_gifts.size());
        SetVisibleOf(element, "gbox_lock", state == kStateLocked);
        if (auto* privileges = FindChild<CRepeater>(element, "rpt_vip")) {
            // Stays null when no product row matches; the count is then 0 and the privilege list
            // is emptied.
            const SPaySetting* product = nullptr;
            for (const SPaySetting* row : GetDataTable<SPayTable>(*data).List)
                if (row->Id == gift->PurchaseID) product = row;
            const int count = product != nullptr ? static_cast<int>(product->PrivilegeIds.size()) : 0;
            privileges->SetItemCount(count, true);
            for (int p = 0; p < count; ++p)
                SetTextKey(FindChild(privileges->GetItem(p), "lbl_vip_desc"),
                           Format("vip_privilege_%d", product->PrivilegeIds[static_cast<std::size_t>(p)]));
        }
        CElement* button = FindChild(element, "btn_get");
        if (button != nullptr) {
            // An index into m_gifts, not the gift's Id. It holds until the next fill, which renews
            // list and tags together.
            button->SetTag(static_cast<int>(i));
            button->SetEnable(state == kStateCanTake);
        }
        CElement* caption = FindChild(element, "lbl_get");
        const bool paid = gift->PurchaseID > 0;
        if (state == kStateCanTake) {
            if (paid) {
                // The price text is looked up by the product's Index; the PurchaseID stands in
                // when the table has no such row.
                int index = gift->PurchaseID;
                for (const SPaySetting* row : GetDataTable<SPayTable>(*data).List)
                    if (row->Id == gift->PurchaseID) index = row->Index;
                SetRawText(caption, PublicMethod::GetProductPriceText(m_kernel, index));
            } else {
                SetTextKey(caption, "free");
            }
        } else if (state == kStateTaken) {
            SetTextKey(caption, paid ? "sell_out" : "dailygift_getted");
        } else {
            // Reached by open and locked gifts. An open gift has an unmet condition and gets the
            // second key; a locked one gets the first key if its stage is cleared or it has none.
            SetTextKey(caption, IsConditionMet(gift) ? "daily_task_complete" : "city_task_confirm");
        }
    }
    if (m_form != nullptr) m_form->DoLayout();
}

bool CSceneLimitTimeGift::Take(int index) {
    if (index < 0 || index >= static_cast<int>(m_gifts.size())) return false;
    const SLimitTimeGetGiftSetting* gift = m_gifts[static_cast<std::size_t>(index)];
    // Only a gift that can be taken: a sold-out paid gift starts no purchase.
    if (GetState(gift) != kStateCanTake) return false;
    if (gift->PurchaseID > 0) {
        if (m_purchase == nullptr) return false;
        // A product with a medal price is settled here in medals, so nothing is marked as pending
        // and the result is that of BuyWithMedals.
        if (m_purchase->GetMedalPrice(gift->PurchaseID) > 0)
            return m_purchase->BuyWithMedals(gift->PurchaseID, 1);
        if (!BeginPlatformPurchase(m_kernel, gift->PurchaseID)) return false;
        // Marked only once the platform purchase has begun. True means begun, not credited:
        // OnPurchaseChanged waits for the count to pass the one stored here.
        m_buyingProduct = gift->PurchaseID;
        m_buyingCount = m_purchase->GetBoughtCount(gift->PurchaseID);
        return true;
    }
    // The reward is shown only after TakeGift has succeeded, so a refused gift leaves the screen
    // and the saved data alone.
    if (m_activity == nullptr || !m_activity->TakeGift(m_code, gift->Id, gift->RewardNums)) return false;
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(gift->RewardNums);
    // Saved at once, before the redraw. m_kernel needs no test, because m_gifts holds rows only
    // after FillGifts has found a kernel.
    if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    FillGifts();
    return true;
}

void CSceneLimitTimeGift::OnGet(CElement* sender) {
    if (sender != nullptr) Take(sender->GetTag());
}
