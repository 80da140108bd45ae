#pragma once

#include <string>
#include <vector>

class CBattleAreaInfo;
class CBattleEventCondition;
class CBattleEventInfo;
class CBattleEventResult;
class CBattleFactionInfo;
class CBattleInfo;
class CBattleLegionInfo;
struct SClaimSetting;

namespace battleevent {

constexpr int kObjGlobal = 0;
constexpr int kObjFaction = 1;
constexpr int kObjArea = 2;
constexpr int kObjLegion = 3;
constexpr int kFieldActionCount = 160;

// One condition a goal writes into its events.
struct SGoalTest {
    int objType = 0;
    int objId = 0;
    int field = 0;
    int rule = 0;
    int data = 0;
    std::string text;
};
void AddGoalTest(CBattleEventInfo& event, const SGoalTest& test);

// Key areas held by the faction's group (by owner or by a legion on them);
// with `incFree` also key areas without a legion or with one of the group.
int CountFactionKeyAreas(const CBattleInfo& battle, const CBattleFactionInfo& faction, bool incFree);
// Key legions of the faction's group.
int CountFactionKeyLegions(const CBattleInfo& battle, const CBattleFactionInfo& faction);
// Primary areas of the living factions of the faction's group.
int CountGroupPrimaryAreas(const CBattleFactionInfo& faction);
// The id of the faction's dominance grade row; 0 without one.
int CountDominanceGradeId(const CBattleFactionInfo& faction);
// The claim of the highest Level above 0 (the first of equals); null for none.
const SClaimSetting* FindTopCountry(const CBattleFactionInfo& faction);

}  // namespace battleevent

// What running an event asks of the game controller: screens, movies,
// the camera, aid and the conquest log. Every answer defaults to a
// controller that does nothing, so the model runs events headless.
class IBattleEventHost {
public:
    virtual ~IBattleEventHost() = default;
    // Global 12: "SceneBattleChoice" with the event's id and the two values.
    virtual void OpenChoice(int /*eventId*/, int /*x*/, int /*y*/) {}
    // Global 20: a talk (text key x, speaker, on the other side when flipped).
    virtual void PlayTalk(int /*textId*/, int /*speaker*/, bool /*otherSide*/) {}
    // Global 23.
    virtual void SetEmbattlePhase(bool /*on*/) {}
    // Global 50.
    virtual void PlayMovieById(int /*movieId*/) {}
    // Global 65.
    virtual void TryHandleProvinces() {}
    // Global 80 and 81.
    virtual void BeginSaveTransaction() {}
    virtual void EndSaveTransaction() {}
    // Faction 100.
    virtual void AddConquestLogItem(CBattleFactionInfo& /*faction*/) {}
    // Faction 101; false when nothing changed.
    virtual bool EliminateFaction(CBattleFactionInfo& /*faction*/) { return false; }
    // Area 210 with an animated change.
    virtual void ShowStatusChange(CBattleAreaInfo& /*area*/, int /*oldStatus*/, bool /*withSound*/) {}
    // Area 211: the area passes to the faction with a gradual change; false when it cannot.
    virtual bool ChangeAreaFaction(CBattleAreaInfo& /*area*/, int /*factionId*/) { return false; }
    // Area 220: the aid legion of the id arrives; false when it cannot.
    virtual bool HandleAid(CBattleAreaInfo& /*area*/, int /*aidLegionId*/) { return false; }
    // Area 221 and 222: a held legion enters, the legion leaves.
    virtual bool EnterHeldLegion(CBattleAreaInfo& /*area*/, int /*legionId*/, int /*teamId*/) { return false; }
    virtual bool TakeOffLegion(CBattleAreaInfo& /*area*/) { return false; }
    // Area 230 and 231.
    virtual void MoveCameraTo(CBattleAreaInfo& /*area*/) {}
    virtual void HighlightArea(CBattleAreaInfo& /*area*/) {}
    // Area 260 and legion 360: the controller's scripted actions.
    virtual void RunAreaAction(CBattleAreaInfo& /*area*/, int /*action*/) {}
    virtual void RunLegionAction(CBattleLegionInfo& /*legion*/, int /*action*/) {}
    // Legion 309, 315, 316 and 340: values the legion does not
    // keep yet; false when nothing changed.
    virtual bool RunLegionResult(CBattleLegionInfo& /*legion*/, const CBattleEventResult& /*result*/) {
        return false;
    }
    // Legion 321: the effect of a morale change on the legion.
    virtual void ShowLegionEffect(CBattleLegionInfo& /*legion*/, const std::string& /*effect*/) {}
    // Faction 91001 and above: legion action (id - 91000) with x on each of its legions.
    virtual void RunFactionLegionAction(CBattleLegionInfo& /*legion*/, int /*action*/, int /*x*/) {}
};

// Evaluates the conditions of a battle's events and carries out their
// results, as the game controller asks between the steps of play. Holds
// only links; main thread only. The building's strength ratio is not
// tested yet: that condition is false.
class CBattleEventRules {
    CBattleInfo& m_battle;
    IBattleEventHost& m_host;

    bool CheckGlobal(const CBattleEventCondition& condition);
    bool CheckFaction(const CBattleEventCondition& condition);
    bool CheckArea(const CBattleEventCondition& condition);
    bool CheckOneArea(const CBattleEventCondition& condition, const CBattleAreaInfo& area);
    bool CheckLegion(const CBattleEventCondition& condition);
    bool CheckOneLegion(const CBattleEventCondition& condition, const CBattleLegionInfo& legion);
    void RunGlobal(const CBattleEventInfo& event, const CBattleEventResult& result);
    void RunFaction(const CBattleEventResult& result);
    void RunArea(const CBattleEventResult& result);
    bool RunOneArea(const CBattleEventResult& result, CBattleAreaInfo& area, bool first);
    void RunLegion(const CBattleEventResult& result);
    bool RunOneLegion(const CBattleEventResult& result, CBattleLegionInfo& legion);

public:
    CBattleEventRules(CBattleInfo& battle, IBattleEventHost& host) : m_battle(battle), m_host(host) {}

    bool CheckCondition(const CBattleEventCondition& condition);
    // Every condition in order, stopping at the first that fails.
    bool CheckConditions(const CBattleEventInfo& event);
    // The first event in id order that may trigger and whose conditions hold; null for none.
    CBattleEventInfo* FindNextEvent();
    // Every result in order; then the event is finished, a full refresh is
    // pending and observers hear event 16.
    void RunEvent(CBattleEventInfo& event);
    void RunResult(const CBattleEventInfo& event, const CBattleEventResult& result);
    // Result 30: marks the goal reached once and pays its rewards to the player.
    void AchieveGoal(int goalId);
};
