#pragma once

#include <string>

// The animation states of the displays' skeletons.
enum EAnimationState : int {
    kStateNone = 0,
    kStateWait = 10,
    kStateWait1 = 11,
    kStateMove = 20,
    kStateAttack = 30,
    kStateAttack1 = 31,
    kStateHurt = 40,
    kStateDie = 50,
    kStateFocus = 60,
    kStateCast = 70,
    kStateWeak = 80,
    kStatePause = 90,
};

// The animation played for a state; "None" for an unknown one.
const std::string& GetAnimationStateName(int state);
// Whether the state's animation runs faster with the game speed.
bool IsStateSpeedScaled(int state);
// 1.25 to the power ("GameSpeed" - 1): the battle's animation speed.
float GetGameSpeedFactor();
