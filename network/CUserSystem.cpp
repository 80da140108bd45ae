#include "CUserSystem.h"

#include "CKernel.h"
#include "SceneEvent.h"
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
    return true;
}

bool CUserSystem::Exit(CKernel* kernel) {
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
