#pragma once

#include <vector>

class CBattleAreaInfo;
class CBattleGameController;
class CBattleLegionInfo;
struct SSkillSetting;

// The skill rules of a legion that the commands, the screens and the AI share.

// The given skill when GivenSkillId names one, else the general's active skill; null for none.
const SSkillSetting* GetLegionSkill(const CBattleLegionInfo& legion);
// Null while the legion's cooldown runs (unless ignored) or during the deployment.
const SSkillSetting* GetCastableSkill(const CBattleGameController& controller,
                                      const CBattleLegionInfo& legion, bool ignoreCooldown);
// The areas the skill (null: the castable one) of the legion on the area may aim at.
int GetSkillTargetAreas(CBattleGameController& controller, CBattleAreaInfo* area,
                        std::vector<CBattleAreaInfo*>& out, const SSkillSetting* skill, bool ignoreCooldown);
