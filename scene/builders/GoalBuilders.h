#pragma once

#include <string>
#include <vector>

class CBattleGoalInfo;
class CBattleInfo;
class CElement;
class CKernel;
class CSceneBase;

// The goals of the running battle as rows of rich text: the goal panels, the
// grouped lists, the conquest victory's one-row groups and the mission list.
// Each call clears and rebuilds the rows it owns.
namespace PublicMethod {

inline constexpr const char* kGoalDoneColour = "[#148E0F#";
inline constexpr const char* kGoalNotDoneColour = "[#A9210C#";

// Kinds whose goals name a target: cities, countries, provinces.
bool IsTargetGoalKind(int kind);

// The total height of the three titles and lists; 0 without a group or battle.
float FillGoalLists(CKernel* kernel, CElement* root, CElement* group, const CBattleInfo* battle);
// The sum of the row heights.
float AddGoalRows(CElement* root, CElement* repeater, const std::vector<CBattleGoalInfo*>& goals);
void FillGroupedGoalLists(CKernel* kernel, CElement* root, CElement* group, const CBattleInfo* battle);
void AddGroupedGoalRows(CKernel* kernel, CElement* root, CElement* repeater,
                        const std::vector<CBattleGoalInfo*>& goals);
// The goal's sentence with its markers filled: 8 and 9 around the part met,
// 10 and 11 around the part unmet.
std::string GetGoalRowText(const CBattleGoalInfo& goal, const std::string& doneColour,
                           const std::string& notDoneColour);
void FormatGoalRow(const CBattleGoalInfo* goal, CElement* label, const std::string& doneColour,
                   const std::string& notDoneColour);
void AddGoalGroupRows(CKernel* kernel, const std::vector<CBattleGoalInfo*>& goals, CElement* root,
                      CElement* repeater, const std::string& doneColour, const std::string& notDoneColour);
void FormatGoalWithTarget(const CBattleGoalInfo* goal, CElement* label, const std::string& doneColour,
                          const std::string& notDoneColour);
void AddConquestGoalGroupRows(CKernel* kernel, const std::vector<CBattleGoalInfo*>& goals, CElement* root,
                              CElement* repeater, const std::string& doneColour,
                              const std::string& notDoneColour);
// An invasion stage (chapter Type 4) is titled by its invader's country.
void SetInvasionStageTitle(CKernel* kernel, const CBattleInfo* battle, CSceneBase* scene);
// The mission goals of the battle game controller's battle.
void FillMissionList(CKernel* kernel, CElement* repeater);
void OnConquestVictoryTipsTouched(CKernel* kernel, CElement* touched);

// The battle of the battle game controller; null without one.
CBattleInfo* GetRunningBattle(CKernel* kernel);

}  // namespace PublicMethod
