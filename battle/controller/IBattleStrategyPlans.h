#pragma once

namespace Game::ProtoBuf {
class BattleArgs;
}

class CBattleInfo;
class IController;

// The player's standing orders of a conquest battle as the game controller
// hands them on: read with the battle, written into its saves and reapplied
// to the legions when play begins. The AI's strategy system implements it.
class IBattleStrategyPlans {
public:
    virtual ~IBattleStrategyPlans() = default;

    // The battle's plans (none in the records: no plans) replace the old
    // ones, and the plans watch the controller.
    virtual void LoadPlans(IController& controller, CBattleInfo& battle, const Game::ProtoBuf::BattleArgs& args) = 0;
    virtual void SavePlans(Game::ProtoBuf::BattleArgs* args) const = 0;
    virtual void ReapplyPlans() = 0;
    // The controller goes: nothing of its battle is kept.
    virtual void DropPlans(IController& controller) = 0;
};
