#pragma once

#include <string>

// The account the profile is bound to, as the user system ("UserSystem")
// keeps it: written into every save and restored from a loaded one. Never
// logged.
class IUserAccount {
public:
    virtual ~IUserAccount() = default;
    // The signed-in player's identifier; empty when no account is bound.
    virtual std::string GetUserID() const = 0;
    virtual std::string GetUserName() const = 0;
    virtual std::string GetOpenId() const = 0;
    virtual bool IsAccountDisabled() const = 0;
    virtual void RestoreAccount(const std::string& userId, const std::string& userName,
                                const std::string& openId, bool disabled) = 0;
};
