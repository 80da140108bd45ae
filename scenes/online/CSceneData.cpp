/*
 * Handles the replies for recharge, binding, account info and server time, and opens scenes that
 * must wait for that time. DeferOpenScene queues scenes in m_pending; the time reply opens them
 * together or drops them. Recharge results go to the purchase system in m_iap, while the other
 * replies are translated into calls on the user system, the corps and the purchase entity. A
 * disabled account starts a timer that waits for an idle scene stack before it opens
 * SceneAccountDisabled.
 */
#include "online/CSceneData.h"

#include <set>
#include <utility>
#include <vector>

#include "CIAPSystem.h"
#include "CUserSystem.h"
#include "PayCenter.pb.h"
#include "corps/CCorps.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "purchase/CEntityPurchase.h"
#include "systems/CTimerSystem.h"

namespace {

constexpr int kCodeAccountDisabled = 4;
constexpr int kCodeNoAccount = 12;
constexpr int kCodeAlreadyBind = 13;
constexpr int kCodeOrderAccomplished = 21;

template <class T>
T Parse(const void* body, size_t length) {
    // A failed parse can leave some fields filled; Clear removes them, so callers never work on
    // half a reply.
    T reply;
    // A damaged reply keeps the defaults: Code 0.
    if (!reply.ParseFromArray(body, static_cast<int>(length))) reply.Clear();
    return reply;
}

}  // namespace

bool CSceneData::Init(CKernel* kernel) {
    m_iap = kernel != nullptr ? dynamic_cast<CIAPSystem*>(kernel->GetSystem("IAPSystem")) : nullptr;
    RegisterReplyHandler(kCommandBeginRecharge, &CSceneData::OnBeginRechargeReply);
    RegisterReplyHandler(kCommandEndRecharge, &CSceneData::OnEndRechargeReply);
    RegisterReplyHandler(kCommandBindAccount, &CSceneData::OnBindAccountReply);
    RegisterReplyHandler(kCommandGetAccountInfo, &CSceneData::OnGetAccountInfoReply);
    return true;
}

bool CSceneData::Exit(CKernel* kernel) {
    // Timers owned by this scene are killed before it goes, so that none fires for it afterwards.
    // Scenes still queued are dropped, not opened.
    if (CTimerSystem* timers = kernel != nullptr ? kernel->GetTimerSystem() : nullptr)
        timers->KillTimersOf(this);
    m_pending.clear();
    return true;
}

void CSceneData::DeferOpenScene(const std::string& name, const IVarSet& arguments) {
    // One time request serves all the scenes deferred while it is under way; the flag falls when
    // the answer or a failure comes in.
    if (!m_timeRequested) {
        m_timeRequested = true;
        RequestServerTime(0);
        // Any answer but OK ends the wait, so that later deferrals ask again.
        RegisterReplyHandler(kCommandGetUtcTime, &CSceneData::OnTimeReply);
    }
    // The name is the key, so deferring a scene twice keeps one entry with the later arguments,
    // and it opens once.
    std::unique_ptr<SPendingScene>& pending = m_pending[name];
    if (!pending) {
        pending = std::make_unique<SPendingScene>();
        pending->name = name;
    }
    pending->arguments.Assign(arguments);
}

void CSceneData::OnTimeReply(CKernel* kernel, int /*command*/, const void* body, size_t length,
                             CSceneBase* scene) {
    auto* data = static_cast<CSceneData*>(scene);
    data->m_timeRequestPending = false;
    // Another screen's time request; it handles its own reply.
    if (!data->m_timeRequested) return;
    const auto reply = Parse<PayCenter::IntRtArgs>(body, length);
    if (reply.code() == kCodeOk) {
        if (kernel != nullptr) kernel->SetServerTime(reply.value());
        // The kernel tells every system, but the data scene stands beside the stack.
        if (data->m_timeRequested) data->OnServerTime(kernel, reply.value());
    } else {
        data->OnServerTimeFailed();
    }
}

void CSceneData::OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) {
    std::map<std::string, std::unique_ptr<SPendingScene>> pending;
    // The queue is moved out and the flag cleared before any scene opens. A scene that defers
    // another while opening then fills a new queue and asks for the time anew, without changing
    // the map this loop walks. The map is sorted, so scenes open in order of name, not in order of
    // deferral.
    pending.swap(m_pending);
    m_timeRequested = false;
    ISceneManager* manager = GetSceneManager();
    for (const auto& [name, scene] : pending) {
        if (manager != nullptr) manager->OpenScene(scene->name, scene->arguments);
    }
}

void CSceneData::OnServerTimeFailed() {
    m_pending.clear();
    m_timeRequested = false;
}

void CSceneData::OnBeginRechargeReply(CKernel* kernel, int /*command*/, const void* body, size_t length,
                                      CSceneBase* scene) {
    auto* data = static_cast<CSceneData*>(scene);
    auto* purchase = GetProfileEntity<CEntityPurchase>(kernel, "Purchase");
    // A negative product means that no purchase is under way, so a reply that comes too late is
    // ignored.
    if (purchase == nullptr || purchase->GetBuyingProduct() < 0) return;
    const auto reply = Parse<PayCenter::BeginRechargeRtArgs>(body, length);
    switch (reply.code()) {
        case kCodeOrderAccomplished: {
            ISceneManager* manager = data->GetSceneManager();
            // The order is already accomplished, so no purchase is started; the account info is
            // fetched instead, and its reply brings the totals up to date.
            kernel->SendRequest(kCommandGetAccountInfo, nullptr,
                                manager != nullptr ? manager->GetTopScene() : nullptr, false);
            break;
        }
        case kCodeAccountDisabled:
            ShowMessageBox(data, 0, "remind", "accountdisabled", true, true);
            break;
        case kCodeOk:
            // Only a product known to be on offer and within its limit is bought.
            if (purchase->CheckProduct(purchase->GetBuyingProduct()) == 1 && data->m_iap != nullptr) {
                // The order number from the server goes along with the product, which ties the
                // store purchase to this order.
                data->m_iap->StartPurchase(purchase->GetBuyingProduct(), reply.orderno());
            }
            break;
        default:
            break;
    }
}

void CSceneData::OnEndRechargeReply(CKernel* /*kernel*/, int /*command*/, const void* body, size_t length,
                                    CSceneBase* scene) {
    auto* data = static_cast<CSceneData*>(scene);
    const auto reply = Parse<PayCenter::EndRechargeRtArgs>(body, length);
    struct SKindRow {
        int code;
        int kind;
    };
    static constexpr SKindRow kKinds[] = {
        {kCodeOk, CIAPSystem::kResultOk},
        {kCodeOrderAccomplished, CIAPSystem::kResultAccomplished},
        {kCodeRequestFailed, CIAPSystem::kResultRequestFailed},
    };
    // A code without a row in the table keeps this value, so a new server code counts as refused
    // until it gets a row.
    int kind = CIAPSystem::kResultRefused;
    for (const SKindRow& row : kKinds) {
        if (row.code == reply.code()) kind = row.kind;
    }
    if (data->m_iap != nullptr) data->m_iap->OnEndRechargeResult(kind);
}

void CSceneData::OnBindAccountReply(CKernel* kernel, int /*command*/, const void* body, size_t length,
                                    CSceneBase* /*scene*/) {
    const auto reply = Parse<PayCenter::BindAccountRtArgs>(body, length);
    // Both ids stay empty unless a case fills them: the uuid only on OK, the open id also for a
    // disabled or already bound account. A code without a case is passed on as kBindOther.
    std::string masterUuid;
    std::string masterOpenId;
    int outcome = CUserSystem::kBindOther;
    switch (reply.code()) {
        case kCodeOk:
            masterUuid = reply.masteruuid();
            masterOpenId = reply.masteropenid();
            outcome = CUserSystem::kBindBound;
            break;
        case kCodeAccountDisabled:
            masterOpenId = reply.masteropenid();
            outcome = CUserSystem::kBindDisabled;
            break;
        case kCodeNoAccount:
            outcome = CUserSystem::kBindNoAccount;
            break;
        case kCodeAlreadyBind:
            masterOpenId = reply.masteropenid();
            outcome = CUserSystem::kBindAlreadyBound;
            break;
        case kCodeRequestFailed:
            outcome = CUserSystem::kBindFailed;
            break;
        default:
            break;
    }
    auto* users = kernel != nullptr ? dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem")) : nullptr;
    if (users != nullptr) users->ApplyBindAccountResult(masterUuid, masterOpenId, outcome);
}

void CSceneData::OnGetAccountInfoReply(CKernel* kernel, int /*command*/, const void* body, size_t length,
                                       CSceneBase* scene) {
    const auto reply = Parse<PayCenter::GetAccountInfoRtArgs>(body, length);
    if (reply.code() != kCodeOk || kernel == nullptr) return;
    if (CCorps* corps = GetCurrentCorps(kernel)) {
        corps->SetDeleteTime(reply.deletetime());
        corps->SetServerVersion(reply.serverversion());
        corps->SetBugVersions(std::set<int>(reply.bugversions().begin(), reply.bugversions().end()));
    }
    auto* purchase = GetProfileEntity<CEntityPurchase>(kernel, "Purchase");
    if (purchase != nullptr) purchase->SetOpenId(reply.openid());
    // The state is stored before the timer below is started, since the timer reads it from the
    // user system and not from this reply.
    if (auto* users = dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem")))
        users->SetDisabled(reply.disabled());
    if (reply.disabled()) {
        if (CTimerSystem* timers = kernel->GetTimerSystem()) {
            // An earlier timer of the same name is removed, so repeated replies leave one running.
            // The notice is not opened here because the scene stack may be busy.
            timers->KillTimer(kDisabledTimer);
            timers->AddTimer(
                kDisabledTimer, kDisabledInterval,
                [](CKernel* timerKernel, const std::string&, IEntity*) {
                    OnAccountDisabledTimer(timerKernel);
                },
                scene, -1, true);
        }
        // For a disabled account the totals are not applied.
        return;
    }
    ISceneManager* manager = kernel->GetSceneManager();
    // The account is enabled, so a notice left from an earlier reply is taken down.
    if (manager != nullptr && manager->FindScene("SceneAccountDisabled") != nullptr) {
        manager->CloseScene("SceneAccountDisabled");
    }
    std::vector<std::pair<int, int>> totals;
    // The pairs hold the count first and the id second: three of item 12 become {3, 12}.
    for (const auto& item : reply.totalitems()) totals.emplace_back(item.count(), item.id());
    if (purchase != nullptr) purchase->ApplyAccountTotals(reply.totalmedal(), totals, nullptr);
}

void CSceneData::OnAccountDisabledTimer(CKernel* kernel) {
    // While the stack is busy the timer is left running and the next tick tries again. Once it is
    // idle, both ways out kill the timer.
    if (!CUserSystem::IsStackIdle(kernel)) return;
    auto* users = dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem"));
    ISceneManager* manager = kernel->GetSceneManager();
    CTimerSystem* timers = kernel->GetTimerSystem();
    // The state is read anew, as a later reply may have enabled the account since the timer was
    // started; in that case an open notice is closed instead.
    if (users != nullptr && users->IsDisabled()) {
        CVarSet empty;
        manager->OpenScene("SceneAccountDisabled", empty);
        timers->KillTimer(kDisabledTimer);
        return;
    }
    timers->KillTimer(kDisabledTimer);
    if (manager->FindScene("SceneAccountDisabled") != nullptr) manager->CloseScene("SceneAccountDisabled");
}
