#pragma once

#include "model/SBattlePoint.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "buff/CBattleInstanceBuffs.h"
#include "model/CBattleAttrableInfo.h"
#include "model/CBattleInitableInfo.h"
#include "model/CBattleSymbolableInfo.h"
#include "model/IBattleObject.h"
#include "model/faction/CBattleFactionInfo.h"

namespace Game::ProtoBuf {
class BattleLegionArgs;
}

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleGeneralInfo;
class CBattleInfo;
class CBattleTroopInfo;
class IBattleDisplay;

// The values buffs produce on a legion; ResetBuffState restores these defaults
// (MaxMorale takes the general's bonus on top).
struct LegionProps {
    bool Changed = false;
    bool Invisible = false;
    bool IgnoreZoc = false;
    bool DevoidZoc = false;
    bool EquipLocked = false;
    bool MoraleLocked = false;
    bool MoraleUpDisabled = false;
    bool MoraleDownDisabled = false;
    bool MarchDisabled = false;
    bool AttackDisabled = false;
    bool SkillDisabled = false;
    bool IsTaunting = false;
    int GivenSkillId = 0;
    int AttackBalanceOffset = 0;
    int MaxMorale = 100;
    int ElementalType = 0;
    int DamageAbility = 0;
    int ExtraMarchCostMobility = 0;
    int ExtraMoraleUpSpeed = 0;
    int ExtraMoraleDownSpeed = 0;
    int ExtraExpUpSpeed = 0;
    int ExtraFoodCost = 0;
    int ExtraSkillCD = 0;
    int ExtraGeneralAllSkillsLevel = 0;
    int ExtraGeneralActSkillsLevel = 0;
    int ExtraGeneralPsvSkillsLevel = 0;
    std::map<int, int> ExtraGeneralAbilityPcts;
    std::map<int, int> ExtraGeneralAbilityVals;
    std::map<int, int> ExtraGeneralAdvantages;
    std::set<int> ExtraGeneralSkillIds;
    std::set<int> FondTerrainType;
    std::vector<int> DisplayableBuffIds;
};

// A legion: up to two troops (the land troop and the ship), a general, its
// strength, morale and mobility, its AI orders and the buffs on it. The
// battle owns the legions on the map and the aid legions through its
// registries; an area owns the legions waiting in it (sub-legions). The
// legion owns its troops and its general. Main thread only.
class CBattleLegionInfo final : public CBattleInitableInfo,
                                public CBattleAttrableInfo,
                                public CBattleSymbolableInfo,
                                public IBattleObject,
                                public CBattleInstanceBuffs {
public:
    static constexpr int kMaxTroops = 2;
    static constexpr int kShipTroop = 41101;
    static constexpr int kGarrisonCategory = 3;
    static constexpr int kMaxMobility = 30;
    static constexpr int kDefaultMorale = 80;
    // Requested ids at or above this move aside for a live legion.
    static constexpr int kFirstFreeId = 10001;

private:
    CBattleInfo& m_battle;
    std::unique_ptr<IBattleDisplay> m_display;
    int m_id = 0;
    bool m_isAidLegion = false;
    CBattleAreaInfo* m_area = nullptr;
    // The record's area of an aid legion, which stands on no area.
    int m_aidAreaId = 0;
    int m_factionId = 0;
    int m_teamId = 0;
    int m_dir = 0;
    int m_aiInterest = 0;
    int m_aiAttitude = 0;
    int m_aiStrategy = 0;
    int m_warningRange = 0;
    int m_curStrengthPercent = 100;
    int m_defStrengthPercent = 100;
    bool m_ambush = false;
    int m_defDamagePercent = 100;
    bool m_isKey = false;
    bool m_isAid = false;
    bool m_aiFromBuilding = false;
    // The land slot (troop categories 1 and 3), then the ship slot (category 2).
    std::unique_ptr<CBattleTroopInfo> m_troops[kMaxTroops];
    std::unique_ptr<CBattleGeneralInfo> m_generalOwned;
    CBattleGeneralInfo* m_general = nullptr;
    int m_generalSkillCD = 0;
    int m_givenSkillCD = 0;
    CBattleAreaInfo* m_targetArea = nullptr;
    int m_targetLegionId = 0;
    int m_targetTeamId = 0;
    int m_joinRound = 0;
    int m_joinRange = 0;
    int m_joinFilter = 0;
    int m_tag = 0;
    bool m_marchTrail = false;
    SBattlePoint m_marchTrailStart;
    int m_size = 1;
    int m_score = 0;
    int m_strength = 0;
    int m_morale = kDefaultMorale;
    int m_mobility = 0;
    bool m_canAttack = false;
    int m_marchDistance = 0;
    int m_extraBuffId = 0;
    int m_lastOpponent = 0;
    CBattleAreaInfo* m_contrastArea = nullptr;
    LegionProps m_props;
    LegionProps m_propsSnapshot;
    // The troops' fighting values kept with the snapshot, by slot.
    std::array<int, 12> m_troopSnapshot[kMaxTroops] = {};
    bool m_snapshotTaken = false;
    int m_groupId = -1;
    bool m_groupMode = false;
    int m_groupAIAttitude = 0;
    int m_groupAIStrategy = 0;
    int m_groupWarningRange = 0;
    CBattleAreaInfo* m_groupTargetArea = nullptr;
    int m_groupTargetLegionId = 0;

    void Notify(int event);
    int AssignId(int requested) const;

    // ---- Buff vocabulary helpers ----
    // kind 0 mates, 1 friends, 2 enemies among the legions on the neighbouring areas.
    int CountNeighbors(int kind, bool deadOnly);
    int GetTrappedLevel() const;
    CBattleLegionInfo* GetContrastLegion() const;
    bool ExecuteLegionResult(const SBuffResult& result, IBuffableObject* other);
    friend struct SLegionResultKeys;
    void AddPrompt(const char* key, int64_t amount);
    int64_t StrengthDivisor() const;
    bool SetCooldown(int& cooldown, int64_t value);
    bool TakeDamageFrom(IBuffableObject* other, int percent);
    bool CastSkillOn(int skillId, IBuffableObject& target, bool toOther);
    // Pays percent of the area building's facility incomes to the faction, then resets the facilities.
    bool RobAreaIncome(int percent);
    void MoveTo(CBattleAreaInfo& area);
    bool SwapArea();
    bool MoveInLine(const std::string& action);
    void CollectGeneralBuffs(TSettings& out) const;
    void GiveRogueRewards();
    void PickUpTreasure(CBattleAreaInfo& area);

public:
    // A legion of the map (or an aid legion); registration is Create's.
    CBattleLegionInfo(CBattleInfo& battle, int id, bool isAid);
    ~CBattleLegionInfo() override;
    CBattleLegionInfo(const CBattleLegionInfo&) = delete;
    CBattleLegionInfo& operator=(const CBattleLegionInfo&) = delete;

    // A legion of the map (or an aid legion), registered with the battle; a
    // different legion under the same id is deleted.
    static CBattleLegionInfo* Create(CBattleInfo& battle, int id, bool isAid);
    // A legion waiting in an area, held by the area.
    static CBattleLegionInfo* CreateSubLegion(CBattleAreaInfo& area, int id);

    // ---- Set-up ----
    void SetInited(bool inited) override;
    void EnsureInited() override;
    void OnInit() override;

    // ---- IBattleObject and IBuffableObject ----
    std::size_t GetMemorySize() const override;
    // Queues the displays of the legion and its troops for one redraw.
    void Refresh() override;
    int GetId() const override { return m_id; }
    int GetObjType() const override { return kObjLegion; }
    int GetFactionId() const override { return m_factionId; }
    CBattleAreaInfo* GetArea() override { return m_area; }
    CBattleInfo& GetBattle() const override { return m_battle; }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
    const IBuffGeneral* GetGeneral() const override;
    IBuffableObject* GetContrast() override;
    void SetContrast(IBuffableObject* other) override;
    void ResetBuffState() override;
    bool CheckBuffConditions(const SBuffSetting& setting, IBuffableObject* other, bool preview) override;
    bool CheckCondition(const SBuffCondition& condition) override;
    bool ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) override;
    SBuffCondition BoostCondition(const SBuffCondition& condition, IBuffableObject* other) override;
    SBuffResult BoostResult(const SBuffResult& result, IBuffableObject* other) override;
    void CollectBuffTargets(const SBuffSetting& setting, IBuffableObject* reference, TObjects& out) override;
    void CollectActiveBuffs(TSettings& out) override;

protected:
    void OnBuffAdded(int id) override;
    void OnBuffRemoved(int id) override;

public:
    // ---- Records ----
    // False for a legion of the map whose area is missing: the caller removes it.
    bool LoadFromArgs(const Game::ProtoBuf::BattleLegionArgs& args, bool isAid);
    void SaveToArgs(Game::ProtoBuf::BattleLegionArgs* args) const;

    // ---- Area, faction and links ----
    bool IsAidLegion() const { return m_isAidLegion; }
    CBattleAreaInfo* GetAreaLink() const { return m_area; }
    // Links legion and area both ways; the old area and the area's old legion lose theirs.
    void SetArea(CBattleAreaInfo* area);
    void SetAreaId(int areaId);
    CBattleFactionInfo* GetFaction() const;
    void SetFactionId(int id) { m_factionId = id; }
    int GetTeamId() const { return m_teamId; }
    void SetTeamId(int id) { m_teamId = id; }
    int GetDir() const { return m_dir; }
    void SetDir(int dir) { m_dir = dir; }
    bool IsKey() const { return m_isKey; }
    void SetKey(bool key) { m_isKey = key; }
    bool IsAid() const { return m_isAid; }
    CBattleLegionInfo* GetLastOpponent() const;
    void SetLastOpponent(int id) { m_lastOpponent = id; }

    // ---- Troops ----
    int GetTroopCount() const;
    // Slot 0 the land troop, 1 the ship; null when empty.
    CBattleTroopInfo* GetTroop(int slot) const;
    // The ship troop on a sea area, else the land troop; null when that slot is empty.
    CBattleTroopInfo* GetActiveTroop() const;
    // A troop of a known id into the slot of its category; null when the id
    // names no troop, the legion has two troops, the slot is taken or the
    // category fits neither slot.
    CBattleTroopInfo* AddTroop(int troopId);
    // False (and the troop not kept) when refused as AddTroop refuses.
    bool AttachTroop(std::unique_ptr<CBattleTroopInfo> troop);
    void ClearTroops();
    bool HasTroop(int troopId) const;
    // The land troop, else the first troop, has Category 3.
    bool IsGarrison() const;
    // The land troop exists and has Category 3.
    bool IsLandGarrison() const;

    // ---- General ----
    CBattleGeneralInfo* GetGeneralInfo() const { return m_general; }
    // Replaces the general; null (and no general) for an id that names no row.
    CBattleGeneralInfo* CreateGeneral(int generalId);
    void RemoveGeneral();
    // Called by the general's constructor and destructor.
    void SetGeneralLink(CBattleGeneralInfo* general);
    int GetGeneralId() const;
    // Binds a bank general of the faction as the legion's general, keeping the
    // strength ratio and moving the general's morale bonus; the bank general
    // is in the battle from here on. Null when no general could be made.
    CBattleGeneralInfo* SetGeneral(CBattleFactionInfo::SGeneral& bank);
    // The morale bonus of a general's first ability: (max(a, 30) - 30) / 4.
    static int GetGeneralMoraleBonus(int ability);

    // ---- Strength, morale, mobility ----
    int GetStrength() const { return m_strength; }
    // Clamped to 0..GetMaxStrength(); a fall to 0 fires moment 512 with reason 30.
    void SetStrength(int strength);
    int GetMaxStrength() const;
    int GetCurStrengthPercent() const { return m_curStrengthPercent; }
    int GetDefStrengthPercent() const { return m_defStrengthPercent; }
    // Keeps the current strength in the same share of the new maximum.
    void SetDefStrengthPercent(int percent);
    void SetDefDamagePercent(int percent) { m_defDamagePercent = percent; }
    // Every troop takes the level.
    void SetLevel(int level);
    // Every troop takes the level keeping the strength and morale ratios; in
    // rogue battles the general follows with the faction's bonuses.
    void SetTroopLevel(int level);
    void SetScore(int score) { m_score = score; }
    // Set while the rogue randomisation lays an ambush; not saved.
    bool IsAmbush() const { return m_ambush; }
    void SetAmbush(bool ambush) { m_ambush = ambush; }
    int GetDefDamagePercent() const { return m_defDamagePercent; }
    int GetMorale() const { return m_morale; }
    // Within 0..MaxMorale unless forced; unforced changes respect the morale
    // locks of the props. True when the morale changed.
    bool SetMorale(int morale, bool forced);
    int GetMobility() const { return m_mobility; }
    // Within 0..30; event 40 when it rises above 0.
    void SetMobility(int mobility);
    bool CanAttack() const { return m_canAttack; }
    void SetCanAttack(bool canAttack);
    int GetMarchDistance() const { return m_marchDistance; }
    void SetMarchDistance(int distance) { m_marchDistance = distance; }
    int GetSize() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    int GetTag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The march trail: set by the turn's first march, which keeps where the
    // legion stood; the strategic view draws it. Cleared with the turn records.
    bool HasMarchTrail() const { return m_marchTrail; }
    SBattlePoint GetMarchTrailStart() const { return m_marchTrailStart; }
    void MarkMarchTrail(SBattlePoint start) {
        if (!m_marchTrail) m_marchTrailStart = start;
        m_marchTrail = true;
    }
    void ClearMarchTrail() { m_marchTrail = false; }
    int GetScore() const { return m_score; }
    // Experience for the active troop; true when it gained a level.
    bool AddExp(int amount);
    // Experience won in a fight, for the land troop (none in expeditions),
    // raised by the experience-up speed; a new level goes to every troop.
    // True when the level changed.
    bool AddExperience(int amount);
    int GetExtraBuffId() const { return m_extraBuffId; }
    void SetExtraBuffId(int id) { m_extraBuffId = id; }
    int GetGeneralSkillCD() const { return m_generalSkillCD; }
    int GetGivenSkillCD() const { return m_givenSkillCD; }
    void SetGeneralSkillCD(int cd) { m_generalSkillCD = std::max(0, cd); }
    void SetGivenSkillCD(int cd) { m_givenSkillCD = std::max(0, cd); }
    LegionProps& GetProps() { return m_props; }
    const LegionProps& GetProps() const { return m_props; }
    void SnapshotProps();
    void RestoreProps();

    // ---- Movement ----
    // The mobility a step between two adjacent areas costs; at least 1.
    int GetMoveCost(CBattleAreaInfo& from, CBattleAreaInfo& to);

    // ---- AI ----
    int GetAIInterest() const { return m_aiInterest; }
    int GetAIAttitude() const { return m_aiAttitude; }
    int GetAIStrategy() const { return m_aiStrategy; }
    int GetWarningRange() const { return m_warningRange; }
    void SetAIInterest(int interest) { m_aiInterest = interest; }
    void SetAIAttitude(int attitude) { m_aiAttitude = attitude; }
    void SetWarningRange(int range) { m_warningRange = range; }
    bool IsAIFromBuilding() const { return m_aiFromBuilding; }
    void SetAIStrategy(int strategy, bool fromBuilding);
    CBattleAreaInfo* GetTargetArea() const { return m_targetArea; }
    void SetTargetArea(CBattleAreaInfo* area);
    void SetTargetAreaId(int areaId);
    int GetTargetLegionId() const { return m_targetLegionId; }
    void SetTargetLegionId(int id);
    int GetTargetTeamId() const { return m_targetTeamId; }
    int GetGroupId() const { return m_groupId; }
    void SetGroupId(int id) { m_groupId = id; }
    bool IsGroupMode() const { return m_groupMode; }
    void SetGroupMode(bool mode) { m_groupMode = mode; }
    int GetGroupAIAttitude() const { return m_groupAIAttitude; }
    void SetGroupAIAttitude(int attitude);
    int GetGroupAIStrategy() const { return m_groupAIStrategy; }
    void SetGroupAIStrategy(int strategy);
    int GetGroupWarningRange() const { return m_groupWarningRange; }
    void SetGroupWarningRange(int range);
    CBattleAreaInfo* GetGroupTargetArea() const { return m_groupTargetArea; }
    void SetGroupTargetArea(CBattleAreaInfo* area);
    int GetGroupTargetLegionId() const { return m_groupTargetLegionId; }
    void SetGroupTargetLegionId(int id);
    int GetJoinRound() const { return m_joinRound; }
    int GetJoinRange() const { return m_joinRange; }
    int GetJoinFilter() const { return m_joinFilter; }

    // A legion without strength leaves the battle; a computer legion pays its
    // score, locks its bank general and, in rogue battles, drops equipment and
    // gives experience. Destroys the legion.
    void Defeat();

    void MarkBuffsDirty();
    // Configures the legion from a preset text of integers joined by "|".
    void ApplyPreset(const std::string& preset);
    std::string GetDebugText();
};
