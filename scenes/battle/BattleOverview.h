#pragma once

class CBattleInfo;
class CElement;
class CKernel;
class CSceneBase;

// The battle overview the round notice and the pause menu share.
namespace BattleScreens {

// The conquest branch: tips button unless Domain 1, title, round, conquest
// year, then the challenge options or the grouped goals.
void FillConquestOverview(CKernel* kernel, CSceneBase& scene, const CBattleInfo& battle);
// The challenge option's tip at the last touch.
void ShowChallengeTip(CKernel* kernel, CElement* sender);
// The player faction's general count into "lbl_generals".
void ShowGeneralCount(CElement* label, const CBattleInfo& battle);

}  // namespace BattleScreens
