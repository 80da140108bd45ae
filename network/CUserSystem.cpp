#include "CUserSystem.h"

#include "CIAPSystem.h"
#include "CKernel.h"
#include "CSceneBase.h"
#include "PayCenter.pb.h"
#include "SceneEvent.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "corps/CEntityHeadquarters.h"
#include "dialogs/CSceneConfirm.h"
#include "platform/knDeviceIdentity.h"
#include "ports/INetworkSystem.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "systems/CTimerSystem.h"
#include "util/CVarSet.h"

namespace {

constexpr const char* kBoundEvent = "BoundAccount";

}  // namespace

bool CUserSystem::Init(CKernel* kernel) {
    m_kernel = kernel;
    m_started = true;
    // The developer account switch stays off until a developer turns it on.
    if (kernel != nullptr && kernel->GetSettings().GetType(kDeveloperAccountsSetting) < 0)
        kernel->GetSettings().Add(kDeveloperAccountsSetting, CVariableTable::kTypeInt);
    return true;
}

bool CUserSystem::Exit(CKernel* kernel) {
    m_started = false;
    if (CTimerSystem* timers = kernel != nullptr ? kernel->GetTimerSystem() : nullptr)
        timers->KillTimersOf(this);
    return true;
}

bool CUserSystem::IsStackIdle(CKernel* kernel) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    if (manager == nullptr || manager->GetModalScene() != nullptr || !manager->GetRequests().empty())
        return false;
    if (manager->GetTopScene() == nullptr) return false;
    const INetworkSystem* network = kernel->GetNetwork();
    return network == nullptr || !network->IsRequesting();
}

bool CUserSystem::IsIdleOn(CKernel* kernel, const char* first, const char* second) {
    if (!IsStackIdle(kernel)) return false;
    const std::string top = kernel->GetSceneManager()->GetTopScene()->GetSceneName();
    return top == first || (second != nullptr && top == second);
}

void CUserSystem::ClearPendingBind() {
    m_pendingAccount.clear();
    m_pendingAccountName.clear();
    m_masterUuid.clear();
    m_masterOpenId.clear();
}

void CUserSystem::ArmAccountChangedTimer(void (*handler)(CKernel* kernel, const std::string& name,
                                                         IEntity* owner)) {
    CTimerSystem* timers = m_kernel != nullptr ? m_kernel->GetTimerSystem() : nullptr;
    if (timers == nullptr) return;
    timers->KillTimer(kAccountChangedTimer);
    timers->AddTimer(kAccountChangedTimer, kAccountChangedInterval, handler, this, -1, true);
}

bool CUserSystem::OnPlayerSignedIn(const std::string& playerId, const std::string& alias) {
    if (playerId.empty() || playerId == m_boundAccount) return false;
    SetPendingAccount(playerId, alias);
    m_bindRetryCount = 0;
    return RetryPendingBind();
}

bool CUserSystem::RetryPendingBind() {
    if (m_kernel == nullptr || m_pendingAccount.empty() || !m_boundAccount.empty()) return false;
    // Silent: dropped while a request the player waits for is out; the pending account stays.
    return m_kernel->RequestBindAccount(m_pendingAccount, nullptr);
}

void CUserSystem::ApplyBindAccountResult(const std::string& masterUuid, const std::string& masterOpenId,
                                         int outcome) {
    std::string deviceId;
    GetDeviceIdentifier(deviceId);
    if (outcome == kBindNoAccount) {
        ArmAccountChangedTimer(&CUserSystem::OnNoAccountCheck);
        return;
    }
    if (outcome == kBindDisabled) {
        if (!m_boundAccount.empty()) {
            ClearPendingBind();
            return;
        }
        m_masterOpenId = masterOpenId;
        ArmAccountChangedTimer(&CUserSystem::OnAccountDisabledCheck);
        return;
    }
    if (outcome == kBindFailed && m_bindRetryCount <= 1 && !m_pendingAccount.empty()) {
        ++m_bindRetryCount;
        if (m_kernel != nullptr) m_kernel->RequestBindAccount(m_pendingAccount, nullptr);
        return;
    }
    bool bind = false;
    if (masterUuid.empty()) {
        bind = outcome == kBindAlreadyBound;
    } else if (masterUuid == deviceId) {
        bind = true;
    } else {
        m_masterUuid = masterUuid;
        m_masterOpenId = masterOpenId;
        ArmAccountChangedTimer(&CUserSystem::OnOtherDeviceCheck);
        return;
    }
    if (bind) {
        m_boundAccount = m_pendingAccount;
        m_boundAccountName = m_pendingAccountName;
        m_boundOpenId = masterOpenId;
    }
    m_pendingAccount.clear();
    m_pendingAccountName.clear();
    if (!m_boundAccount.empty()) RaiseSceneEvent(kBoundEvent, nullptr);
}

void CUserSystem::OpenAndStop(CKernel* kernel, const char* scene, bool warning, const std::string* openId) {
    CVarSet arguments;
    if (openId != nullptr) {
        CVarSet::AddString(arguments, openId->c_str());
    } else {
        CVarSet::AddBool(arguments, warning);
    }
    kernel->GetTimerSystem()->KillTimer(kAccountChangedTimer);
    kernel->GetSceneManager()->OpenScene(scene, arguments);
}

void CUserSystem::OnAccountDisabledCheck(CKernel* kernel, const std::string& /*name*/, IEntity* owner) {
    auto* users = dynamic_cast<CUserSystem*>(owner);
    if (users == nullptr || !IsIdleOn(kernel, "SceneMain", nullptr)) return;
    OpenAndStop(kernel, "SceneAccountDisabled", false, &users->m_masterOpenId);
}

void CUserSystem::OnNoAccountCheck(CKernel* kernel, const std::string& /*name*/, IEntity* owner) {
    if (dynamic_cast<CUserSystem*>(owner) == nullptr ||
        !IsIdleOn(kernel, "SceneMain", "SceneAccountDisabled"))
        return;
    OpenAndStop(kernel, "SceneAccountWarning", true, nullptr);
}

void CUserSystem::OnOtherDeviceCheck(CKernel* kernel, const std::string& /*name*/, IEntity* owner) {
    auto* users = dynamic_cast<CUserSystem*>(owner);
    if (users == nullptr || !IsIdleOn(kernel, "SceneMain", "SceneAccountDisabled")) return;
    std::string deviceId;
    GetDeviceIdentifier(deviceId);
    if (deviceId == users->m_masterUuid) return;
    OpenAndStop(kernel, "SceneAccountWarning", false, nullptr);
}

bool CUserSystem::AcceptContested() {
    if (m_pendingAccount.empty() || m_masterUuid.empty()) return false;
    m_boundAccount = m_pendingAccount;
    m_boundAccountName = m_pendingAccountName;
    m_boundOpenId = m_masterOpenId;
    StoreDeviceIdInKeychain(m_masterUuid);
    m_disabled = false;
    ClearPendingBind();
    RaiseSceneEvent(kBoundEvent, nullptr);
    return true;
}

bool CUserSystem::RetryWithNewIdentity() {
    if (m_pendingAccount.empty()) return false;
    RenewDeviceIdentity();
    m_disabled = false;
    if (auto* headquarters = dynamic_cast<CEntityHeadquarters*>(
            m_kernel != nullptr ? m_kernel->GetEntity("Headquarters") : nullptr)) {
        headquarters->ResetProfile();
    }
    m_bindRetryCount = 0;
    if (m_kernel != nullptr) m_kernel->RequestBindAccount(m_pendingAccount, nullptr);
    return true;
}

void CUserSystem::RenewDeviceIdentity() {
    std::string fresh;
    NewIdentifier(fresh);
    StoreDeviceIdInKeychain(fresh);
}

void CUserSystem::OnPurchaseState(int state) {
    if (!m_started || m_kernel == nullptr) return;
    auto* iap = dynamic_cast<CIAPSystem*>(m_kernel->GetSystem("IAPSystem"));
    if (iap == nullptr) return;
    if (state == 1) {
        // Only an order nobody has paid for yet goes; a paid one waits to be sent.
        iap->CancelPendingSignIn();
    } else if (state == 0) {
        iap->ResumePurchase();
    }
}

namespace {

// The two-button notice titled "remind".
constexpr const char* kSignInBox = "SceneConfirmSP";

CUserSystem::SSignIn& SignInService() {
    static CUserSystem::SSignIn service;
    return service;
}

// The answer of the sign-in the purchase waits for, to the running kernel's user system.
void TellPurchaseState(CKernel* kernel, int state) {
    auto* users = kernel != nullptr ? dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem")) : nullptr;
    if (users != nullptr) users->OnPurchaseState(state);
}

}  // namespace

void CUserSystem::SetSignIn(SSignIn signIn) { SignInService() = std::move(signIn); }

bool CUserSystem::SignInForPurchase() {
    const SSignIn& service = SignInService();
    if (!service.isSignedIn || service.isSignedIn()) return true;
    KN_LOG_INFO("Purchases: the player is not signed in; the purchase waits for a sign-in");
    ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    auto* box = manager != nullptr ? dynamic_cast<CSceneConfirm*>(manager->OpenScene(kSignInBox, CVarSet()))
                                   : nullptr;
    if (box == nullptr) {
        KN_LOG_WARNING("Purchases: no sign-in prompt could be shown; the purchase is dropped");
        OnPurchaseState(1);
        return false;
    }
    PublicMethod::SetTextKey(box->GetInfoLabel(), "purchase_needlogin_gamecenter");
    CKernel* kernel = m_kernel;
    box->SetApplyAction(
        [kernel] {
            const SSignIn& signIn = SignInService();
            if (!signIn.signIn) {
                TellPurchaseState(kernel, 1);
                return;
            }
            signIn.signIn([kernel](bool signedIn) { TellPurchaseState(kernel, signedIn ? 0 : 1); });
        },
        "");
    box->SetCancelAction([kernel] { TellPurchaseState(kernel, 1); }, "");
    return false;
}

bool CUserSystem::SwitchAccount(const std::string& account, std::function<void(ESwitch)> completion) {
    const auto tell = [completion](ESwitch outcome) {
        if (completion) completion(outcome);
    };
    if (m_kernel == nullptr || account.empty() ||
        m_kernel->GetSettings().GetInt(kDeveloperAccountsSetting) == 0) {
        tell(ESwitch::kRefused);
        return false;
    }
    std::string previous;
    GetDeviceIdentifier(previous);
    // The request must go out under the new identity; it is kept only once its record is loaded.
    StoreDeviceIdInKeychain(account);
    CKernel* kernel = m_kernel;
    PayCenter::LoadRecordArgs request;
    request.set_forcible(true);
    request.set_clientversion(CKernel::kClientVersion);
    const auto onReply = [kernel, previous, tell](int command, const std::string& body) {
        PayCenter::LoadRecordRtArgs reply;
        bool loaded = command > 0 && reply.ParseFromString(body) && reply.code() == CSceneBase::kCodeOk;
        if (loaded) {
            auto* headquarters = dynamic_cast<CEntityHeadquarters*>(kernel->GetEntity("Headquarters"));
            loaded = headquarters != nullptr &&
                     headquarters->ApplyCloudRecord(reply.player(), reply.home(), reply.progress()) ==
                         CEntityHeadquarters::kCloudApplied;
        }
        if (!loaded) {
            KN_LOG_WARNING("UserSystem: the account switch failed; the previous identity is kept");
            StoreDeviceIdInKeychain(previous);
            tell(ESwitch::kFailed);
            return;
        }
        if (auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem())) guide->ClearGuide();
        kernel->ChangeScene("SceneLogo");
        tell(ESwitch::kLoaded);
    };
    if (!m_kernel->SendRequest(PayCenter::LoadRecord, &request, nullptr, false, onReply)) {
        // A refused send has told the completion already, which stored the old identity again.
        return false;
    }
    return true;
}
