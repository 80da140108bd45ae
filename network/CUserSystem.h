#pragma once

#include <functional>
#include <string>

#include "IEntity.h"
#include "ports/IUserAccount.h"

// The system "UserSystem": the player's account, its binding to another
// device's account and the disabled mark. The host sets its one integer field
// before the kernel starts. Device ids and accounts are never logged.
class CUserSystem : public IEntity, public IUserAccount {
    int m_hostValue = 0;
    std::string m_boundOpenId;
    std::string m_boundAccount;
    std::string m_boundAccountName;
    std::string m_pendingAccount;
    std::string m_pendingAccountName;
    std::string m_masterUuid;
    std::string m_masterOpenId;
    int m_bindRetryCount = 0;
    bool m_disabled = false;
    // Between Init and Exit: purchase states are relayed only then.
    bool m_started = false;

    void ArmAccountChangedTimer(void (*handler)(CKernel* kernel, const std::string& name, IEntity* owner));
    // The stack is idle, the top scene is one of the names and no request is in flight.
    static bool IsIdleOn(CKernel* kernel, const char* first, const char* second);
    static void OpenAndStop(CKernel* kernel, const char* scene, bool warning, const std::string* openId);

public:
    // The outcome of a BindAccount reply.
    enum : int {
        kBindOther = 0,
        kBindBound = 1,
        kBindAlreadyBound = 2,
        kBindNoAccount = 3,
        kBindDisabled = 4,
        kBindFailed = 5,
    };
    // What a switch to another account came to.
    enum class ESwitch : int {
        kLoaded = 0,
        // The developer setting is off, or no account was given.
        kRefused,
        // The request failed or its record was not taken: the old identity is back.
        kFailed,
    };
    static constexpr const char* kAccountChangedTimer = "AccountChangedTimer";
    // The kernel setting (int, 0 by default) that allows the developer account switch.
    static constexpr const char* kDeveloperAccountsSetting = "DeveloperAccounts";
    static constexpr int kAccountChangedInterval = 1000;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // No transition, no queued open or close, a top scene and no request in flight.
    static bool IsStackIdle(CKernel* kernel);

    void SetHostValue(int value) { m_hostValue = value; }
    int GetHostValue() const { return m_hostValue; }

    // What a BindAccount reply tells; also known as OnBindAccountResult.
    void ApplyBindAccountResult(const std::string& masterUuid, const std::string& masterOpenId, int outcome);
    void OnBindAccountResult(const std::string& masterUuid, const std::string& masterOpenId, int outcome) {
        ApplyBindAccountResult(masterUuid, masterOpenId, outcome);
    }
    // Empties the pending account and name and the other device's values.
    void ClearPendingBind();
    void ClearPending() { ClearPendingBind(); }
    // The warning answered yes for another device's account: its identity
    // becomes this device's and the pending account the bound one. False
    // when there is nothing to accept.
    bool AcceptContested();
    // The warning answered yes with no account: a new identity, a fresh
    // profile and BindAccount again with the pending account. False without one.
    bool RetryWithNewIdentity();
    // A new random identity, stored.
    static void RenewDeviceIdentity();
    // A purchase state from the platform: 1 drops the current order while
    // it is unpaid, 0 resumes the purchase that waited for a sign-in.
    void OnPurchaseState(int state);

    // The platform game service's sign-in, as the program installs it; with
    // none installed the player counts as signed in.
    struct SSignIn {
        std::function<bool()> isSignedIn;
        // Signs the player in; the answer (true: signed in) may come later.
        std::function<void(std::function<void(bool)>)> signIn;
    };
    static void SetSignIn(SSignIn signIn);
    // Whether a purchase may go on now. Otherwise the player is asked to sign
    // in ("remind" / "purchase_needlogin_gamecenter") and the purchase waits:
    // signing in resumes it (OnPurchaseState 0); declining, or a sign-in that
    // fails, drops it (OnPurchaseState 1).
    bool SignInForPurchase();

    // Loads the server's record of another identity (a developer tool). The
    // request goes with the new identity, which is kept only when the record
    // is loaded; otherwise the old identity is stored again and the profile
    // is left as it was. The completion (may be empty) hears the outcome.
    bool SwitchAccount(const std::string& account, std::function<void(ESwitch)> completion = {});

    // The handlers of "AccountChangedTimer".
    static void OnAccountDisabledCheck(CKernel* kernel, const std::string& name, IEntity* owner);
    static void OnNoAccountCheck(CKernel* kernel, const std::string& name, IEntity* owner);
    static void OnOtherDeviceCheck(CKernel* kernel, const std::string& name, IEntity* owner);

    // The platform's signed-in player: a player other than the bound account
    // becomes the pending account and BindAccount asks the server for it.
    // False when nothing was sent (no player, already bound, or dropped).
    bool OnPlayerSignedIn(const std::string& playerId, const std::string& alias);
    // Asks the server again for a pending account not yet answered.
    bool RetryPendingBind();

    void SetPendingAccount(const std::string& account, const std::string& name) {
        m_pendingAccount = account;
        m_pendingAccountName = name;
    }
    const std::string& GetPendingAccount() const { return m_pendingAccount; }
    const std::string& GetBoundAccount() const { return m_boundAccount; }
    const std::string& GetBoundAccountName() const { return m_boundAccountName; }
    const std::string& GetBoundOpenId() const { return m_boundOpenId; }
    const std::string& GetMasterUuid() const { return m_masterUuid; }
    const std::string& GetMasterOpenId() const { return m_masterOpenId; }
    int GetBindRetryCount() const { return m_bindRetryCount; }
    void SetBindRetryCount(int count) { m_bindRetryCount = count; }
    bool IsDisabled() const { return m_disabled; }

    // ---- What the profile saves and restores ----
    std::string GetUserID() const override { return m_boundAccount; }
    std::string GetUserName() const override { return m_boundAccountName; }
    std::string GetOpenId() const override { return m_boundOpenId; }
    bool IsAccountDisabled() const override { return m_disabled; }
    void RestoreAccount(const std::string& userId, const std::string& userName, const std::string& openId,
                        bool disabled) override {
        m_boundAccount = userId;
        m_boundAccountName = userName;
        m_boundOpenId = openId;
        m_disabled = disabled;
    }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
};
