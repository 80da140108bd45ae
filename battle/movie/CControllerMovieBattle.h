#pragma once

#include "movie/MoviePorts.h"

class CBattleGameController;

// The battle port over a game controller. The controller installs its own
// while it lives and takes it out when it goes.
class CControllerMovieBattle final : public IMovieBattle {
    CBattleGameController& m_controller;

public:
    explicit CControllerMovieBattle(CBattleGameController& controller) : m_controller(controller) {}

    CBattleInfo* GetBattle() const override;
    CBattleAreaInfo* GetFocusArea() const override;
    void RefreshAll() override;
    // Full: the battle's pending refresh; light: the map's redraw request.
    void RequestRefresh(bool full) override;
    void PlayBattleSound(const std::string& name) override;
    float GetGameSpeedFactor() const override;
};
