#pragma once

#include <vector>

class CBattleAreaInfo;
class CBattleGameController;
class CBattleLegionInfo;
struct SSkillSetting;

// The target rules of one legion: where it may strike and where its skill may
// be aimed. The map tools, the commands and the computer ask the same
// functions, so both sides obey one set of rules. They read the model and
// change nothing; a missing legion, troop or skill answers empty or false.
// Main thread only.

// The areas the legion may strike from where it stands, in the order of the
// range search (out is emptied first).
int GetAttackableAreas(CBattleLegionInfo& legion, std::vector<CBattleAreaInfo*>& out);
bool CanAttackArea(CBattleLegionInfo& legion, const CBattleAreaInfo& area);
// The attackable areas of the legion on the area, when it may still attack
// this turn and its faction stands; else none.
int GetAttackTargetsFrom(CBattleAreaInfo& area, std::vector<CBattleAreaInfo*>& out);

// The given skill when it names a row, else the general's active skill.
const SSkillSetting* GetLegionSkill(const CBattleLegionInfo& legion);
// Null while the skill cools down (unless ignored) or while deploying.
const SSkillSetting* GetCastableSkill(const CBattleLegionInfo& legion, bool ignoreCooldown);
const SSkillSetting* GetCastableSkill(const CBattleGameController& controller,
                                      const CBattleLegionInfo& legion, bool ignoreCooldown);
// The areas the skill (null: the castable skill) of the legion on the area
// may aim at: the caster's own area first when it may, then the range's.
int GetSkillTargetAreas(CBattleGameController& controller, CBattleAreaInfo* area,
                        std::vector<CBattleAreaInfo*>& out, const SSkillSetting* skill, bool ignoreCooldown);

// Two different areas share a cell edge.
bool AreAreasAdjacent(const CBattleAreaInfo& a, const CBattleAreaInfo& b);
