#pragma once

struct SSkillSetting;

// What the map shows on one area while the player picks a target: where a
// legion may march (with the movement left), strike, aim its skill or be
// exchanged. The game controller keeps them by area; the map layers read them.
struct SBattleAreaMarks {
    // Movement left on arrival; -1 without the march mark.
    int remainingMobility = -1;
    bool reachable = false;
    bool secondMark = false;
    bool attack = false;
    // Set with the skill mark.
    const SSkillSetting* skill = nullptr;
    bool exchange = false;
};
