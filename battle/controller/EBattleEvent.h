#pragma once

// The numbered events of a battle, as the controller's observers get them
// through IObserver::OnNotify; the comment says what the data points to.
// Unscoped so that an event passes through the observer's int unchanged;
// the namespace gives the names their scope.
namespace BattleEvent {

enum EBattleEvent : int {
    kBattleLoaded = 1,                // battle: a battle was loaded
    kBattleLoadedLate = 2,            // battle: after kBattleLoaded, for what builds on it
    kToolChanged = 4,                 // map tool: the game map changed its tool
    kNewRound = 5,                    // none: before the round's kTurnBegan
    kTurnBegan = 6,                   // none: a faction's turn began
    kZoomedOutChanged = 7,            // none: the map's zoomed-out flag changed
    kAreaSelected = 8,                // none or area: an area was selected on a map
    kAutoModeChanged = 9,             // new value (0/1)
    kAutoFinishChanged = 10,          // none
    kCommandPushed = 11,              // command: it entered the queue
    kCommandDeleted = 12,             // none: the finished current command went
    kCommandsCleared = 13,            // none
    kCommandFinished = 14,            // command
    kGoalRewarded = 15,               // goal: completed and rewarded
    kBattleEventRan = 16,             // battle event: it was handled
    kMarchFinished = 17,              // area: the march's destination
    kAttackFinished = 18,             // area: the attack's source
    kSkillCastFinished = 19,          // area
    kFactionChosen = 20,              // faction or none: the faction-choice tool's pick
    kOuterAffairFaction = 21,         // faction: the outer-affair tool's pick
    kFactionRevived = 22,             // faction: an eliminated faction came back
    kFactionEliminated = 23,          // faction
    kRelationsUpdated = 24,           // faction: its relations at the start of its turn
    kAreaOwnerChanged = 25,           // area
    kTreasureTaken = 26,              // area: its legion took the area's treasure
    kRelationChanged = 27,            // relation or faction: gift, agreement, war
    kFactionGroupChanged = 28,        // faction
    kCoinChanged = 29,                // faction
    kTechChanged = 30,                // faction
    kFoodChanged = 31,                // faction
    kManaChanged = 32,                // faction
    kFeatChanged = 33,                // faction
    kScoreChanged = 34,               // none
    kDominanceGradeRose = 35,         // previous grade
    kAmbitionChanged = 36,            // faction: its Ambition, or a vassal's SlaveOrder
    kLegionFlagsSet = 37,             // legion
    kLegionAttitudeChanged = 38,      // legion
    kLegionStrategyChanged = 39,      // legion
    kLegionMobilityChanged = 40,      // legion: movement points or attack flag
    kLegionWarningRangeChanged = 41,  // legion
    kLegionTargetAreaChanged = 42,    // legion
    kLegionTargetLegionChanged = 43,  // legion
    kLegionTargetTeamChanged = 44,    // legion
    kDeployPhaseChanged = 45,         // none
    kLegionRemoving = 46,             // legion: on its way out of the battle
    kLegionRemoved = 47,              // area: where the removed legion stood
    kLegionFactionChanged = 48,       // legion
    kDiplomacyRequest = 50,           // diplomacy request: a computer side asks the player
    kFactionChoiceEntered = 53,       // none
    kFactionChoiceLeft = 54,          // none
    kDeploymentEnded = 55,            // none
    kExpeditionBegun = 57,            // none
    kBattleBuffsRan = 59,             // none: the battle-wide buff triggers ran
    kFullRefresh = 60,                // none: a command finished that changes much
    kPlansChanged = 61,               // the strategy system: plans cleared or changed
    kConquestLogItem = 62,            // conquest log item
    kPlanTaskDone = 63,               // legion: its plan task finished
    kPlanOrderEnded = 64,             // plan group, or the strategy system
    kDiplomacyChanged = 66,           // none or faction: the diplomatic picture changed
};

}  // namespace BattleEvent

using BattleEvent::EBattleEvent;
