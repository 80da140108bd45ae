#pragma once

#include <vector>

class CBattleAreaInfo;
class CBattleLegionInfo;
class CBattleTroopInfo;
struct SSkillSetting;

// The legion target rules the game queries ask, in one place: the
// controller's rules, and the attackable areas from another standing. Main
// thread only; they read the model and change nothing.
namespace PQSLegionRules {

// The areas the legion could strike standing on `from` with `troop`: within
// the troop's range, Status 0, holding a visible enemy legion or, without a
// visible legion, an enemy-owned building with strength left.
int AttackableFrom(const CBattleLegionInfo& legion, CBattleAreaInfo& from, const CBattleTroopInfo* troop,
                   std::vector<CBattleAreaInfo*>& out);
// From where the legion stands; none when it may not attack.
int AttackableAreas(CBattleLegionInfo& legion, std::vector<CBattleAreaInfo*>& out);
bool CanAttackArea(CBattleLegionInfo& legion, const CBattleAreaInfo& area);
bool AreAdjacent(const CBattleAreaInfo& a, const CBattleAreaInfo& b);
// The given skill when it names a row, else the general's active skill.
const SSkillSetting* LegionSkill(const CBattleLegionInfo& legion);
// The skill the legion may cast now; null while it cools down.
const SSkillSetting* CastableSkill(const CBattleLegionInfo& legion);
// The areas the skill of the legion on `area` may aim at.
int SkillTargetAreas(CBattleAreaInfo& area, const SSkillSetting& skill, std::vector<CBattleAreaInfo*>& out);

}  // namespace PQSLegionRules
