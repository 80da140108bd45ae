/*
 * A single table maps state numbers to animation names and to whether they follow the game speed,
 * so both lookups agree on which states exist.
 */
#include "displays/DisplayStates.h"

#include <cmath>

#include "CKernel.h"

namespace {

struct SStateRow {
    int state;
    std::string name;
    bool speedScaled;
};

const SStateRow kStates[] = {
    {kStateWait, "Wait", false},    {kStateWait1, "Wait1", false},    {kStateMove, "Move", true},
    {kStateAttack, "Attack", true}, {kStateAttack1, "Attack1", true}, {kStateHurt, "Hurt", true},
    {kStateDie, "Die", true},       {kStateFocus, "Focus", false},    {kStateCast, "Cast", true},
    {kStateWeak, "Weak", false},    {kStatePause, "Pause", false},
};

const SStateRow* FindState(int state) {
    for (const SStateRow& row : kStates) {
        if (row.state == state) return &row;
    }
    return nullptr;
}

}  // namespace

const std::string& GetAnimationStateName(int state) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none = "None";
    const SStateRow* row = FindState(state);
    return row != nullptr ? row->name : none;
}

bool IsStateSpeedScaled(int state) {
    const SStateRow* row = FindState(state);
    return row != nullptr && row->speedScaled;
}

float GetGameSpeedFactor() {
    const CKernel* kernel = CKernel::PeekInstance();
    const int speed = kernel != nullptr ? kernel->GetSettings().GetInt("GameSpeed") : 1;
    // Speed 1 gives 1.0, speed 3 gives 1.5625 and speed 0 gives 0.8; without a kernel the factor
    // is 1.0.
    return static_cast<float>(std::pow(1.25, speed - 1));
}
