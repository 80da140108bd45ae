#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "GameMode.h"

class CBattleGameController;
class CBattleInfo;
class CElement;
class CKernel;
class CSceneAliveHandle;
class CSceneBase;
class CSkeletonAnimation;
class IVarSet;
struct SStageSetting;

// Pieces the battle screens share: the kernel's game controller, pausing,
// the title skeleton of the result screens and the fade-in of their content.
namespace BattleScreens {

inline constexpr const char* kFinishedColour = "[#148E0F#";
inline constexpr const char* kUnfinishedColour = "[#A9210C#";
// The aspect of the result screens' backdrop.
inline constexpr float kBackWidth = 1620.0f;
inline constexpr float kBackHeight = 750.0f;
// Seconds from the title's load to the content.
inline constexpr float kRevealDelay = 0.5f;
inline constexpr float kFadeTime = 0.3f;

// The local calendar time of a moment in Unix seconds.
std::tm LocalTime(int seconds);
// The kernel's game controller; null without one.
CBattleGameController* GetGameController(CKernel* kernel);
// Its battle; null without one.
CBattleInfo* GetBattle(CKernel* kernel);
// Pauses or resumes the game controller when there is one.
void PauseBattle(CKernel* kernel, bool paused);
// The game mode of the running battle, campaign without one.
EGameMode GetGameMode(CKernel* kernel);
// The kernel's "Language" is English.
bool IsEnglish(CKernel* kernel);
// Whether the scene of the handle still lives and is not closing.
bool IsSceneOpen(const CSceneAliveHandle& scene);
void CloseSelf(CKernel* kernel, const std::string& name);
// Left-aligns the element when it is narrower than the screen.
void AlignLeftWhenNarrow(CKernel* kernel, CElement* element);
// Shows the element and fades it in: alpha 0.01, its running actions
// stopped, then 1 to 255 of 255 in 0.3 s.
void FadeIn(CElement* element);
// The element holds a loaded skeleton.
bool HasSkeleton(const CSkeletonAnimation* element);
// The bag pointer of argument 0, null when there is none.
const void* PointerArgument(const IVarSet& arguments, int index);

// The round notice's and the pause menu's condition rows: the stage of the
// id (null when the tables have none), the campaign group shown in place of
// the conquest's, the round of the battle and its campaign goals.
const SStageSetting* FindStage(CKernel* kernel, int stageId);
void ShowCampaignGroup(CSceneBase& scene);
void ShowRounds(CSceneBase& scene, const CBattleInfo& battle);
void FillCampaignGoals(CKernel* kernel, CSceneBase& scene, const CBattleInfo& battle);

// The title animation's completion of the result screens. With a skeleton:
// "Wait" looping once "Cast" has run, and the reveal 0.5 s after the load
// (through the kernel's scheduler); without one the reveal at once, told so.
// Nothing happens once the scene is gone.
using RevealStep = std::function<void(bool faded)>;
std::function<void(CSkeletonAnimation*)> MakeTitleCallback(CKernel* kernel, const CSceneAliveHandle& scene,
                                                           RevealStep reveal);

}  // namespace BattleScreens
