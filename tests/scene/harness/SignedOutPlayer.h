#pragma once

#include <functional>

#include "CUserSystem.h"

// For the object's lifetime the player is signed out of the platform's game
// service; a sign-in asked for is never answered unless the test answers it.
class CSignedOutPlayer {
public:
    CSignedOutPlayer() {
        CUserSystem::SetSignIn({[] { return false; }, [](std::function<void(bool)> /*done*/) {}});
    }
    ~CSignedOutPlayer() { CUserSystem::SetSignIn({}); }
    CSignedOutPlayer(const CSignedOutPlayer&) = delete;
    CSignedOutPlayer& operator=(const CSignedOutPlayer&) = delete;
};
