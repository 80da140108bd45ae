#pragma once

#include <string>

#include "command/IBattleCommand.h"

// Closes the deployment phase of a challenge-type battle (challenge, rogue
// and the like) and starts the battle proper; the player's turn ends with it.
class CBattleChallengeCommand final : public IBattleCommand {
protected:
    void OnStart() override;
    void OnFinish() override;

public:
    static constexpr int kType = 50;
    explicit CBattleChallengeCommand(CBattleGameController& controller) : IBattleCommand(controller) {}
    int GetType() const override { return kType; }
    std::string ToString() const override { return "BattleChallengeCommand()"; }
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Closes the deployment phase of an expedition battle: the expedition's
// blessings and the empire's buffs take effect, the formation is kept, and
// the player's turn ends with it.
class CBattleBeginExpeditionCommand final : public IBattleCommand {
protected:
    void OnStart() override;
    void OnFinish() override;

public:
    static constexpr int kType = 58;
    explicit CBattleBeginExpeditionCommand(CBattleGameController& controller) : IBattleCommand(controller) {}
    int GetType() const override { return kType; }
    std::string ToString() const override { return "BattleBeginExpeditionCommand()"; }
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};
